#include "vcl/FileCtrl.h"

#include "system/Drives.h"
#include "system/Folders.h"
#include "vcl/Dialogs.h"
#include "vcl/ItemDelegates.h"
#include "vcl/StdCtrls.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int LevelRole = Qt::UserRole + 1;
constexpr int PathRole = Qt::UserRole + 2;
constexpr int LevelIndent = 8;

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString CurrentFolder()
{
    return QDir::cleanPath(QDir::currentPath());
}

QString DriveEntry(const DriveInfo& d)
{
    const QString letter = QString(d.letter.toLower()) + u':';
    switch (d.type) {
    case DriveInfo::Removable:
        return letter;
    case DriveInfo::Network:
        return letter + u' ' + d.label;
    default:
        return letter + QStringLiteral(" [") + d.label + u']';
    }
}

QStyle::StandardPixmap DriveGlyph(DriveInfo::Type type)
{
    switch (type) {
    case DriveInfo::Removable:
        return QStyle::SP_DriveFDIcon;
    case DriveInfo::CdRom:
        return QStyle::SP_DriveCDIcon;
    case DriveInfo::Network:
        return QStyle::SP_DriveNetIcon;
    default:
        return QStyle::SP_DriveHDIcon;
    }
}

// Items of a fixed height, indented by their level.
class ListDelegate : public FixedHeightDelegate<QStyledItemDelegate> {
public:
    explicit ListDelegate(QObject* parent) : FixedHeightDelegate(parent) { }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(index.data(LevelRole).toInt() * LevelIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

}  // namespace

class TDirectoryListBox::ItemDelegate : public ListDelegate {
    using ListDelegate::ListDelegate;
};

class TFileListBox::ItemDelegate : public ListDelegate {
    using ListDelegate::ListDelegate;
};

// --- drive box -------------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(TComponent* owner) : TCustomComboBox(owner), combo_(new QComboBox)
{
    combo_->setEditable(false);
    combo_->setFocusPolicy(Qt::StrongFocus);
    SetWidget(combo_);
    drive_ = DriveOf(CurrentFolder()).toLower();
    QObject::connect(combo_, &QComboBox::activated, [this](int index) { CallGuarded([&] { Pick(index); }); });
}

TDirectoryListBox* TDriveComboBox::DirList() const
{
    return dirListWidget_ ? dirList_ : nullptr;
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list)
{
    dirList_ = list;
    dirListWidget_ = list ? list->Widget() : nullptr;
}

QStringList TDriveComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < combo_->count(); ++i)
        items << combo_->itemText(i);
    return items;
}

int TDriveComboBox::ItemIndex() const
{
    return combo_->currentIndex();
}

void TDriveComboBox::BuildList()
{
    combo_->clear();
    letters_.clear();
    for (const DriveInfo& d : Drives()) {
        letters_ << QString(d.letter.toLower());
        combo_->addItem(combo_->style()->standardIcon(DriveGlyph(d.type)), DriveEntry(d));
    }
    combo_->setCurrentIndex(int(letters_.indexOf(QString(drive_))));
}

void TDriveComboBox::CreateWnd()
{
    created_ = true;
    drive_ = DriveOf(CurrentFolder()).toLower();
    BuildList();
    Change();
    if (TDirectoryListBox* list = DirList())
        list->SetDrive(drive_);
}

void TDriveComboBox::SetDrive(QChar drive)
{
    drive = drive.toLower();
    if (drive == drive_)
        return;
    drive_ = drive;
    combo_->setCurrentIndex(int(letters_.indexOf(QString(drive_))));
    if (TDirectoryListBox* list = DirList())
        list->SetDrive(drive_);
    Change();
}

void TDriveComboBox::Pick(int index)
{
    if (OnClick)
        OnClick(this);
    if (index >= 0 && index < letters_.size())
        SetDrive(letters_.at(index).at(0));
    Change();
}

void TDriveComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

bool TDriveComboBox::WidgetEvent(QObject* target, QEvent* event)
{
    if (target == combo_ && event->type() == QEvent::Show && !created_)
        CreateWnd();
    return TCustomComboBox::WidgetEvent(target, event);
}

void TDriveComboBox::FontChanged()
{
    TCustomComboBox::FontChanged();
    if (!created_)
        return;
    // the font is part of the system window, which is made anew with the list
    BuildList();
    Change();
    if (TDirectoryListBox* list = DirList())
        list->SetDrive(drive_);
}

// --- folder list -----------------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(TComponent* owner)
    : TFieldControl(owner), list_(new QListWidget), delegate_(new ItemDelegate(list_)), directory_(CurrentFolder())
{
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(delegate_);
    SetWidget(list_);
}

QChar TDirectoryListBox::Drive() const
{
    return DriveOf(directory_).toLower();
}

void TDirectoryListBox::SetDrive(QChar drive)
{
    if (drive.toLower() == Drive())
        return;
    const QString folder = DriveCurrentFolder(drive);
    if (!folder.isEmpty())
        SetDirectory(folder);
}

void TDirectoryListBox::SetDirectory(const QString& folder)
{
    const QString path = sys::absolutePath(folder);
    if (path == directory_)
        return;
    ChDir(path);
    const QStringList subfolders = created_ ? ListFolders(path) : QStringList();
    directory_ = path;
    if (created_)
        BuildList(subfolders);
    if (OnChange)
        OnChange(this);
}

void TDirectoryListBox::BuildList(const QStringList& subfolders)
{
    const QList<DriveInfo> drives = Drives();
    const DriveInfo* drive = sys::driveOf(drives, directory_);
    const QString root = drive ? QDir::cleanPath(drive->root) : QStringLiteral("/");
    const QStringList levels = directory_.mid(root.size()).split(u'/', Qt::SkipEmptyParts);

    const QIcon open = list_->style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = list_->style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QIcon& icon, const QString& text, const QString& path, int level) {
        auto* item = new QListWidgetItem(icon, text, list_);
        item->setData(PathRole, path);
        item->setData(LevelRole, level);
    };
    list_->clear();
    QString path = root;
    add(open, root, root, 0);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        path = JoinPath(path, levels.at(i));
        add(open, levels.at(i), path, int(i) + 1);
    }
    const int current = int(levels.size());
    for (const QString& name : subfolders)
        add(closed, name, JoinPath(directory_, name), current + 1);
    list_->setCurrentRow(current);
}

int TDirectoryListBox::Count() const
{
    return list_->count();
}

QString TDirectoryListBox::Items(int index) const
{
    const QListWidgetItem* item = list_->item(index);
    return item ? item->text() : QString();
}

QString TDirectoryListBox::GetItemPath(int index) const
{
    const QListWidgetItem* item = list_->item(index);
    return item ? item->data(PathRole).toString() : QString();
}

int TDirectoryListBox::ItemIndex() const
{
    return list_->currentRow();
}

void TDirectoryListBox::SetItemHeight(int height)
{
    delegate_->SetHeight(height);
}

void TDirectoryListBox::Enter(int index)
{
    if (index >= 0 && index < Count())
        SetDirectory(GetItemPath(index));
}

bool TDirectoryListBox::WidgetEvent(QObject* target, QEvent* event)
{
    if (target == list_ && event->type() == QEvent::Show && !created_) {
        created_ = true;
        BuildList(ListFolders(directory_));
    } else if (target == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Enter(list_->currentRow());
            return true;
        }
    } else if (target == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid())
            Enter(at.row());
        return true;
    }
    return TFieldControl::WidgetEvent(target, event);
}

// --- file list -------------------------------------------------------------------------------

TFileListBox::TFileListBox(TComponent* owner)
    : TFieldControl(owner), view_(new QListView), model_(new QStringListModel(view_)),
      delegate_(new ItemDelegate(view_)), directory_(CurrentFolder())
{
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setModel(model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setUniformItemSizes(true);
    view_->setItemDelegate(delegate_);
    SetWidget(view_);
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
        if (!filling_)
            CallGuarded([this] { Change(); });
    });
}

void TFileListBox::SetDirectory(const QString& folder)
{
    const QString path = sys::absolutePath(folder);
    if (path == directory_)
        return;
    directory_ = path;
    if (created_)
        ReadFileNames();
}

void TFileListBox::SetMask(const QString& mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    if (created_)
        ReadFileNames();
}

void TFileListBox::ApplyFilePath(const QString& path)
{
    const QString folder = sys::absolutePath(path);
    ChDir(folder);
    SetDirectory(folder);
}

void TFileListBox::Update()
{
    ReadFileNames();
}

void TFileListBox::ReadFileNames()
{
    ChDir(directory_);
    const QStringList names = ListFiles(directory_, mask_);
    filling_ = true;
    model_->setStringList(names);
    view_->selectionModel()->clear();
    filling_ = false;
    Change();
}

int TFileListBox::Count() const
{
    return model_->rowCount();
}

QString TFileListBox::Items(int index) const
{
    return model_->index(index).data().toString();
}

int TFileListBox::ItemIndex() const
{
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString TFileListBox::FileName() const
{
    const int index = ItemIndex();
    return index < 0 ? QString() : JoinPath(directory_, Items(index));
}

TEdit* TFileListBox::FileEdit() const
{
    return fileEditWidget_ ? fileEdit_ : nullptr;
}

void TFileListBox::SetFileEdit(TEdit* edit)
{
    fileEdit_ = edit;
    fileEditWidget_ = edit ? edit->Widget() : nullptr;
    UpdateFileEdit();
}

void TFileListBox::UpdateFileEdit()
{
    if (TEdit* edit = FileEdit())
        edit->SetText(ItemIndex() < 0 ? mask_ : Items(ItemIndex()));
}

void TFileListBox::Change()
{
    if (TEdit* edit = FileEdit()) {
        UpdateFileEdit();
        edit->SelectAll();
    }
    if (OnChange)
        OnChange(this);
}

void TFileListBox::SetItemHeight(int height)
{
    delegate_->SetHeight(height);
}

bool TFileListBox::WidgetEvent(QObject* target, QEvent* event)
{
    if (target == view_ && event->type() == QEvent::Show && !created_) {
        created_ = true;
        ReadFileNames();
    } else if (target == view_->viewport() && event->type() == QEvent::MouseButtonDblClick && OnDblClick) {
        OnDblClick(this);
    }
    return TFieldControl::WidgetEvent(target, event);
}

// --- filter box ------------------------------------------------------------------------------

TFilterComboBox::TFilterComboBox(TComponent* owner) : TCustomComboBox(owner), combo_(new QComboBox)
{
    combo_->setEditable(false);
    combo_->setFocusPolicy(Qt::StrongFocus);
    SetWidget(combo_);
    QObject::connect(combo_, &QComboBox::activated, [this] {
        CallGuarded([this] {
            if (OnChange)
                OnChange(this);
            if (OnChange)
                OnChange(this);
        });
    });
}

void TFilterComboBox::SetFilter(const QString& filter)
{
    filter_ = filter;
    combo_->clear();
    masks_.clear();
    for (const FilterEntry& entry : SplitFilter(filter)) {
        combo_->addItem(entry.description);
        masks_ << entry.mask;
    }
    combo_->setCurrentIndex(masks_.isEmpty() ? -1 : 0);
}

QString TFilterComboBox::Mask() const
{
    const int index = combo_->currentIndex();
    return index >= 0 && index < masks_.size() ? masks_.at(index) : QStringLiteral("*.*");
}

QStringList TFilterComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < combo_->count(); ++i)
        items << combo_->itemText(i);
    return items;
}

int TFilterComboBox::ItemIndex() const
{
    return combo_->currentIndex();
}
