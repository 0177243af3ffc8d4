#pragma once
// Menu bars, context menus and their items; shortcut keys are matched by the application object,
// never by Qt, so that the search order is the platform's.
#include "vcl/Classes.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

#include <vector>

class QMenuBar;

using TShortCut = int;  // a Qt key with its modifiers, 0 for none
TShortCut ShortCut(int key, Qt::KeyboardModifiers modifiers);
QString ShortCutToText(TShortCut shortcut);

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner) : TComponent(owner) { }
    QString ClassName() const override { return QStringLiteral("TImageList"); }
    void SetSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Add(const QPixmap& image) { images_.push_back(image); }
    int Count() const { return int(images_.size()); }
    QIcon Icon(int index) const;

private:
    int width_ = 16, height_ = 16;
    std::vector<QPixmap> images_;
};

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    QString ClassName() const override { return QStringLiteral("TMenuItem"); }

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TShortCut ShortCut() const { return shortcut_; }
    void SetShortCut(TShortCut shortcut);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool IsLine() const { return caption_ == QLatin1String("-"); }

    void Add(TMenuItem* item);
    const std::vector<TMenuItem*>& Items() const { return items_; }
    TMenuItem* Parent() const { return parentItem_; }

    TNotifyEvent OnClick;
    void Click();

    QAction* Action() const { return action_; }
    QMenu* SubMenu() const { return subMenu_; }

private:
    friend class TMenu;
    void Build(TMenu* menu, QWidget* container);
    void Refresh();
    bool FindShortCut(TShortCut shortcut);
    QString DisplayCaption() const;

    QString caption_;
    QString autoCaption_;
    TShortCut shortcut_ = 0;
    int imageIndex_ = -1;
    bool enabled_ = true;
    bool visible_ = true;
    std::vector<TMenuItem*> items_;
    TMenuItem* parentItem_ = nullptr;
    TMenu* menu_ = nullptr;
    QPointer<QAction> action_;
    QPointer<QMenu> subMenu_;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    TMenuItem* Items() const { return root_; }
    void Add(TMenuItem* item) { root_->Add(item); }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }
    bool AutoHotkeys() const { return autoHotkeys_; }
    void SetAutoHotkeys(bool v) { autoHotkeys_ = v; }
    // Clicks the first enabled item with this shortcut (an item without a handler still counts).
    bool IsShortCut(TShortCut shortcut);

protected:
    void BuildInto(QWidget* container);
    void AssignAutoHotkeys(TMenuItem* parent);

private:
    TMenuItem* root_;
    TImageList* images_ = nullptr;
    bool autoHotkeys_ = true;
};

// Dresses a window's menu bar as the classic one: 19 pixels high, the system's menu colours and font
// whatever the window's, and an item's image shown to the left of its caption. Again after a change
// of the system palette.
void PrepareMenuBar(QMenuBar* bar);

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner) : TMenu(owner) { }
    QString ClassName() const override { return QStringLiteral("TMainMenu"); }
    void AttachTo(QMenuBar* bar);
    QMenuBar* Bar() const { return bar_; }

private:
    QMenuBar* bar_ = nullptr;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    QString ClassName() const override { return QStringLiteral("TPopupMenu"); }
    void Popup(int x, int y);
    QMenu* Menu();

private:
    QPointer<QMenu> menu_;
};
