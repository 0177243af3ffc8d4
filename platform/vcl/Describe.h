#pragma once
// Builds one component of a form description in a single statement:
//   Describe(Label1, this, this, "Label1").Bounds(56, 112, 80, 23).Caption("Main Menu");
#include "vcl/Controls.h"
#include "vcl/Menus.h"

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
    // A font of the control's own: face, character height in pixels, style, colour.
    Describe& Font(const char* face, int pixels, TFontStyles style, TColor color)
    {
        TFont f(QString::fromLatin1(face), -pixels, style, color);
        c_->Font()->Assign(f);
        c_->SetParentFont(false);
        return *this;
    }
    Describe& FontColor(TColor color)
    {
        c_->Font()->SetColor(color);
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
    T* operator->() const { return c_; }

private:
    T* c_;
};

// A menu item of a description: caption, shortcut, image index.
TMenuItem* DescribeItem(TMenuItem*& field, TComponent* owner, TMenuItem* parent, const char* name,
                        const QString& caption, TShortCut shortcut = 0, int imageIndex = -1,
                        TNotifyEvent onClick = {});
