#pragma once
// The file browser's parts: the drive box, the folder list, the file list and the filter box.
//
// Each fills itself when its window is first created (the form's first showing). The events of one
// user action (a pick, an entry, a selection) run as one chain: a failure anywhere in it, an I/O
// error of a folder that cannot be entered for instance, ends the whole chain and goes to the
// Error box, and the lists keep what they showed. Paths use "/".
#include "vcl/StdCtrls.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QListView;
class QListWidget;
class QStringListModel;
class TDirectoryListBox;

// Lists the drives as "c: [label]" (the letter in lower case; network drives "c: share", removable
// ones "c:" alone). A pick by the user raises OnClick, applies the drive (an unchanged drive is
// ignored; else a linked folder list is told to change drive, then OnChange), and raises OnChange
// once more. A change of font re-creates the list: filled again, OnChange, and the linked folder
// list told the drive again.
class TDriveComboBox : public TCustomComboBox {
public:
    explicit TDriveComboBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TDriveComboBox"); }

    QChar Drive() const { return drive_; }
    void SetDrive(QChar drive);
    TDirectoryListBox* DirList() const;
    void SetDirList(TDirectoryListBox* list);
    QStringList Items() const;
    int ItemIndex() const;
    QComboBox* Combo() const { return combo_; }

    TNotifyEvent OnChange;

protected:
    bool WidgetEvent(QObject* target, QEvent* event) override;
    void FontChanged() override;

private:
    void CreateWnd();
    void BuildList();
    void Pick(int index);
    void Change();

    QComboBox* combo_;
    QStringList letters_;
    QChar drive_;
    TDirectoryListBox* dirList_ = nullptr;
    QPointer<QWidget> dirListWidget_;
    bool created_ = false;
};

// The current folder's path from its drive's root, one level per entry, then its subfolders
// sorted by name. A click only selects; a double-click or Enter enters the entry's folder.
class TDirectoryListBox : public TFieldControl {
public:
    explicit TDirectoryListBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TDirectoryListBox"); }

    const QString& Directory() const { return directory_; }
    // Enters the folder: it becomes the process's current folder, the list is rebuilt, OnChange.
    // An unchanged folder does nothing; a folder the system refuses raises EInOutError.
    void SetDirectory(const QString& folder);
    QChar Drive() const;
    // Enters the folder the system keeps as that drive's current folder; the drive shown does nothing.
    void SetDrive(QChar drive);
    int Count() const;
    QString Items(int index) const;
    QString GetItemPath(int index) const;
    int ItemIndex() const;
    void SetItemHeight(int height);
    QListWidget* List() const { return list_; }

    TNotifyEvent OnChange;

protected:
    bool WidgetEvent(QObject* target, QEvent* event) override;

private:
    class ItemDelegate;
    void BuildList(const QStringList& subfolders);
    void Enter(int index);

    QListWidget* list_;
    ItemDelegate* delegate_;
    QString directory_;
    bool created_ = false;
};

// The ordinary files of its folder that match its mask, sorted by name. Every reading makes the
// folder the process's current folder, fills the list with no entry selected and raises the
// change; a change of selection by the user raises it too. A linked file-name field receives the
// selected name, or the mask, with its whole text selected, before OnChange runs.
class TFileListBox : public TFieldControl {
public:
    explicit TFileListBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TFileListBox"); }

    const QString& Directory() const { return directory_; }
    // A changed folder is read at once (once the window exists).
    void SetDirectory(const QString& folder);
    const QString& Mask() const { return mask_; }
    // A mask that differs, letter case included, is read at once (once the window exists).
    void SetMask(const QString& mask);
    // Makes the folder current (EInOutError when refused), then moves there if it differs.
    void ApplyFilePath(const QString& path);
    // Folder and selected entry joined by "/"; empty without a selection.
    QString FileName() const;
    TEdit* FileEdit() const;
    void SetFileEdit(TEdit* edit);
    int Count() const;
    QString Items(int index) const;
    int ItemIndex() const;
    void SetItemHeight(int height);
    QListView* List() const { return view_; }
    // Reads the folder again.
    void Update() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnDblClick;

protected:
    bool WidgetEvent(QObject* target, QEvent* event) override;

private:
    class ItemDelegate;
    void ReadFileNames();
    void Change();
    void UpdateFileEdit();

    QListView* view_;
    QStringListModel* model_;
    ItemDelegate* delegate_;
    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    TEdit* fileEdit_ = nullptr;
    QPointer<QWidget> fileEditWidget_;
    bool created_ = false;
    bool filling_ = false;
};

// A drop-down list of the descriptions of its Filter ("description|mask|..."), the first one
// selected from the start. A pick by the user raises OnChange twice.
class TFilterComboBox : public TCustomComboBox {
public:
    explicit TFilterComboBox(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TFilterComboBox"); }

    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& filter);
    // The selected entry's mask.
    QString Mask() const;
    QStringList Items() const;
    int ItemIndex() const;
    QComboBox* Combo() const { return combo_; }

    TNotifyEvent OnChange;

private:
    QComboBox* combo_;
    QString filter_;
    QStringList masks_;
};
