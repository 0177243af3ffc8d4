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
        if (height > 0)
            size.setHeight(height);
        return size;
    }
    int height = 0;
};
