#include "vcl/Menus.h"

#include "vcl/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QSet>
#include <QStyleOptionMenuItem>

namespace {
constexpr int kIconGap = 2;

// Qt's menu bar shows an item's image in place of its caption; the classic bar shows both.
class MenuBarStyle : public QProxyStyle {
public:
    MenuBarStyle() : QProxyStyle(QApplication::style()->name()) { }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuBarPanelWidth:
        case PM_MenuBarVMargin:
        case PM_MenuBarHMargin:
        case PM_MenuBarItemSpacing:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuBarItem || !item || item->icon.isNull())
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // as high as a caption alone, so that the item still fits the 19-pixel bar
        const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
        return QProxyStyle::sizeFromContents(type, option, QSize(IconSize() + kIconGap + text.width(), text.height()),
                                             widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuBarItem || !item || item->icon.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem face(*item);
        face.icon = QIcon();
        face.text.clear();
        QProxyStyle::drawControl(element, &face, painter, widget);
        const bool down = (item->state & State_Selected) && (item->state & State_Sunken);
        const QRect r = item->rect.translated(down ? QPoint(1, 1) : QPoint());
        const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
        const int left = r.left() + (r.width() - (IconSize() + kIconGap + text.width())) / 2;
        const bool enabled = item->state & State_Enabled;
        const QPixmap pixmap =
            item->icon.pixmap(QSize(IconSize(), IconSize()), enabled ? QIcon::Normal : QIcon::Disabled);
        painter->drawPixmap(left, r.top() + (r.height() - IconSize()) / 2, pixmap);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        if (!styleHint(SH_UnderlineShortcut, item, widget))
            flags |= Qt::TextHideMnemonic;
        const QRect textRect(left + IconSize() + kIconGap, r.top(), text.width(), r.height());
        drawItemText(painter, textRect, flags, item->palette, enabled, item->text, QPalette::ButtonText);
    }

private:
    static int IconSize() { return 16; }
};
}  // namespace

void PrepareMenuBar(QMenuBar* bar)
{
    bar->setNativeMenuBar(false);
    bar->setFixedHeight(19);
    if (!dynamic_cast<MenuBarStyle*>(bar->style())) {
        auto* style = new MenuBarStyle;
        style->setParent(bar);
        bar->setStyle(style);
    }
    bar->setPalette(SystemPalette::MenuBar());
    bar->setAutoFillBackground(true);
    bar->setFont(TFont().ToQFont());
}

TShortCut ShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    return key | int(modifiers.toInt());
}

QString ShortCutToText(TShortCut shortcut)
{
    return shortcut ? QKeySequence(shortcut).toString(QKeySequence::NativeText) : QString();
}

QIcon TImageList::Icon(int index) const
{
    if (index < 0 || index >= int(images_.size()))
        return QIcon();
    return QIcon(images_[size_t(index)]);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) { }

TMenuItem::~TMenuItem()
{
    delete subMenu_.data();
    if (action_ && !subMenu_)
        delete action_.data();
}

void TMenuItem::SetCaption(const QString& caption)
{
    caption_ = caption;
    Refresh();
}

void TMenuItem::SetShortCut(TShortCut shortcut)
{
    shortcut_ = shortcut;
    Refresh();
}

void TMenuItem::SetImageIndex(int index)
{
    imageIndex_ = index;
    Refresh();
}

void TMenuItem::SetEnabled(bool v)
{
    enabled_ = v;
    Refresh();
}

void TMenuItem::SetVisible(bool v)
{
    visible_ = v;
    Refresh();
}

void TMenuItem::Add(TMenuItem* item)
{
    item->parentItem_ = this;
    items_.push_back(item);
}

void TMenuItem::Click()
{
    CallEvent(OnClick, this);
}

QString TMenuItem::DisplayCaption() const
{
    const QString& text = autoCaption_.isEmpty() ? caption_ : autoCaption_;
    return shortcut_ ? text + QLatin1Char('\t') + ShortCutToText(shortcut_) : text;
}

void TMenuItem::Refresh()
{
    if (!action_)
        return;
    action_->setText(DisplayCaption());
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
    if (menu_ && menu_->Images() && imageIndex_ >= 0)
        action_->setIcon(menu_->Images()->Icon(imageIndex_));
}

void TMenuItem::Build(TMenu* menu, QWidget* container)
{
    menu_ = menu;
    if (!items_.empty()) {
        subMenu_ = new QMenu(container);
        action_ = subMenu_->menuAction();
        for (TMenuItem* child : items_)
            child->Build(menu, subMenu_);
    } else {
        action_ = new QAction(container);
        action_->setSeparator(IsLine());
        QObject::connect(action_, &QAction::triggered, [this] { Click(); });
    }
    Refresh();
    container->addAction(action_);
}

bool TMenuItem::FindShortCut(TShortCut shortcut)
{
    for (TMenuItem* item : items_) {
        if (!item->enabled_ || !item->visible_)
            continue;
        if (item->shortcut_ == shortcut && item->items_.empty()) {
            item->Click();
            return true;
        }
        if (item->FindShortCut(shortcut))
            return true;
    }
    return false;
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) { }

TMenu::~TMenu() = default;

bool TMenu::IsShortCut(TShortCut shortcut)
{
    return shortcut && root_->FindShortCut(shortcut);
}

void TMenu::AssignAutoHotkeys(TMenuItem* parent)
{
    QSet<QChar> used;
    for (TMenuItem* item : parent->items_) {
        const int amp = item->caption_.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < item->caption_.size())
            used.insert(item->caption_.at(amp + 1).toUpper());
    }
    for (TMenuItem* item : parent->items_) {
        item->autoCaption_.clear();
        if (item->IsLine() || item->caption_.contains(QLatin1Char('&')))
            continue;
        for (int i = 0; i < item->caption_.size(); ++i) {
            const QChar c = item->caption_.at(i).toUpper();
            if (c.isLetterOrNumber() && !used.contains(c)) {
                used.insert(c);
                item->autoCaption_ = item->caption_.left(i) + QLatin1Char('&') + item->caption_.mid(i);
                break;
            }
        }
    }
    for (TMenuItem* item : parent->items_)
        if (!item->items_.empty())
            AssignAutoHotkeys(item);
}

void TMenu::BuildInto(QWidget* container)
{
    if (autoHotkeys_)
        for (TMenuItem* item : root_->items_)
            if (!item->items_.empty())
                AssignAutoHotkeys(item);
    for (TMenuItem* item : root_->items_)
        item->Build(this, container);
}

void TMainMenu::AttachTo(QMenuBar* bar)
{
    bar_ = bar;
    BuildInto(bar);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { }

TPopupMenu::~TPopupMenu()
{
    delete menu_.data();
}

QMenu* TPopupMenu::Menu()
{
    if (!menu_) {
        SetAutoHotkeys(false);
        menu_ = new QMenu;
        BuildInto(menu_);
    }
    return menu_;
}

void TPopupMenu::Popup(int x, int y)
{
    Menu()->popup(QPoint(x, y));
}

#include "vcl/Describe.h"

TMenuItem* DescribeItem(TMenuItem*& field, TComponent* owner, TMenuItem* parent, const char* name,
                        const QString& caption, TShortCut shortcut, int imageIndex, TNotifyEvent onClick)
{
    field = new TMenuItem(owner);
    field->SetName(QString::fromLatin1(name));
    field->SetCaption(caption);
    field->SetShortCut(shortcut);
    field->SetImageIndex(imageIndex);
    field->OnClick = std::move(onClick);
    parent->Add(field);
    return field;
}
