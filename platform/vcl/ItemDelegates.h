#pragma once
#include <QModelIndex>
#include <QSize>
#include <QStyleOptionViewItem>

// A list's item delegate whose items all take the height set, once one is set.
template <class Base>
class FixedHeightDelegate : public Base {
public:
    using Base::Base;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = Base::sizeHint(option, index);
        if (height_ > 0)
            size.setHeight(height_);
        return size;
    }
    // The views using this delegate lay their items out again when next needed.
    void SetHeight(int height)
    {
        height_ = height;
        emit this->sizeHintChanged(QModelIndex());
    }

private:
    int height_ = 0;
};
