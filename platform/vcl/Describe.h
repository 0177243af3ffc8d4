#pragma once
// Builds one component of a form description in a single statement:
//   Describe(Label1, this, this, "Label1").Bounds(56, 112, 80, 23).Caption("Main Menu");
// Each property is set in the order written, as the setter would set it.
#include "vcl/Controls.h"
#include "vcl/Menus.h"

#include <QStringList>

template <class T>
class Describe {
public:
    Describe(T*& field, TComponent* owner, TWinControl* parent, const char* name) : c_(new T(owner))
    {
        field = c_;
        c_->SetName(QString::fromLatin1(name));
        if constexpr (std::is_base_of_v<TControl, T>)
            if (parent)
                c_->SetParent(parent);
    }
    Describe& Bounds(int left, int top, int width, int height)
    {
        c_->SetBounds(left, top, width, height);
        return *this;
    }
    Describe& Caption(const QString& caption)
    {
        c_->SetCaption(caption);
        return *this;
    }
    Describe& Color(TColor color)
    {
        c_->SetColor(color);
        return *this;
    }
    Describe& ParentColor(bool v)
    {
        c_->SetParentColor(v);
        return *this;
    }
    // A font of the component's own: face, character height in pixels, style, colour.
    Describe& Font(const char* face, int pixels, TFontStyles style, TColor color)
    {
        TFont f(QString::fromLatin1(face), -pixels, style, color);
        c_->Font()->Assign(f);
        if constexpr (std::is_base_of_v<TControl, T>)
            c_->SetParentFont(false);
        return *this;
    }
    Describe& FontColor(TColor color)
    {
        c_->Font()->SetColor(color);
        return *this;
    }
    Describe& FontCharset(int charset)
    {
        c_->Font()->SetCharset(charset);
        return *this;
    }
    Describe& Visible(bool v)
    {
        c_->SetVisible(v);
        return *this;
    }
    Describe& Cursor(TCursor cursor)
    {
        c_->SetCursor(cursor);
        return *this;
    }
    Describe& TabOrder(int order)
    {
        c_->SetTabOrder(order);
        return *this;
    }
    Describe& TabStop(bool v)
    {
        c_->SetTabStop(v);
        return *this;
    }
    Describe& Flat(bool v)
    {
        c_->SetFlat(v);
        return *this;
    }
    Describe& Picture(const QString& resource)
    {
        c_->LoadPicture(resource);
        return *this;
    }
    Describe& Text(const QString& text)
    {
        c_->SetText(text);
        return *this;
    }
    Describe& Lines(const QStringList& lines)
    {
        for (const QString& line : lines)
            c_->Lines()->Add(line);
        return *this;
    }
    Describe& ScrollBars(auto style)
    {
        c_->SetScrollBars(style);
        return *this;
    }
    Describe& WordWrap(bool v)
    {
        c_->SetWordWrap(v);
        return *this;
    }
    Describe& BorderStyle(auto style)
    {
        c_->SetBorderStyle(style);
        return *this;
    }
    Describe& BevelInner(auto bevel)
    {
        c_->SetBevelInner(bevel);
        return *this;
    }
    Describe& BevelOuter(auto bevel)
    {
        c_->SetBevelOuter(bevel);
        return *this;
    }
    Describe& ItemHeight(int height)
    {
        c_->SetItemHeight(height);
        return *this;
    }
    // Colour boxes: the selected colour and what the "Default" and "None" entries show.
    Describe& Selected(TColor color)
    {
        c_->SetSelected(color);
        return *this;
    }
    Describe& DefaultColorColor(TColor color)
    {
        c_->SetDefaultColorColor(color);
        return *this;
    }
    Describe& NoneColorColor(TColor color)
    {
        c_->SetNoneColorColor(color);
        return *this;
    }
    // File dialogs and filter boxes.
    Describe& Title(const QString& title)
    {
        c_->SetTitle(title);
        return *this;
    }
    Describe& Filter(const QString& filter)
    {
        c_->SetFilter(filter);
        return *this;
    }
    Describe& DefaultExt(const QString& ext)
    {
        c_->SetDefaultExt(ext);
        return *this;
    }
    // Printer and font dialogs.
    Describe& Options(unsigned options)
    {
        c_->SetOptions(options);
        return *this;
    }
    Describe& Margins(int left, int top, int right, int bottom)
    {
        c_->SetMargins(left, top, right, bottom);
        return *this;
    }
    Describe& MinMargins(int left, int top, int right, int bottom)
    {
        c_->SetMinMargins(left, top, right, bottom);
        return *this;
    }
    Describe& PageSize(int width, int height)
    {
        c_->SetPageSize(width, height);
        return *this;
    }
    Describe& Device(auto device)
    {
        c_->SetDevice(device);
        return *this;
    }
    Describe& Images(TImageList* images)
    {
        c_->SetImages(images);
        return *this;
    }
    Describe& Interval(int ms)
    {
        c_->SetInterval(ms);
        return *this;
    }
    Describe& OnClick(TNotifyEvent handler)
    {
        c_->OnClick = std::move(handler);
        return *this;
    }
    Describe& OnChange(TNotifyEvent handler)
    {
        c_->OnChange = std::move(handler);
        return *this;
    }
    Describe& OnDblClick(TNotifyEvent handler)
    {
        c_->OnDblClick = std::move(handler);
        return *this;
    }
    Describe& OnTimer(TNotifyEvent handler)
    {
        c_->OnTimer = std::move(handler);
        return *this;
    }
    T* operator->() const { return c_; }

private:
    T* c_;
};

// A menu item of a description: caption, shortcut, image index.
TMenuItem* DescribeItem(TMenuItem*& field, TComponent* owner, TMenuItem* parent, const char* name,
                        const QString& caption, TShortCut shortcut = 0, int imageIndex = -1, TNotifyEvent onClick = {});
