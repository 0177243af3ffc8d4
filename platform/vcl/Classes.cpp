#include "vcl/Classes.h"

#include "system/Guard.h"
#include "system/SysUtils.h"
#include "vcl/Forms.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    for (TComponent* c : components_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool CallGuarded(const std::function<void()>& code)
{
    return sys::Guarded(code, [](const QString& message) {
        if (Application)
            Application->ShowException(message);
    });
}

void RaisePropertyOutOfRange(const TObject* object)
{
    throw EOutOfRange(QString::fromLatin1(SysText::PropertyOutOfRange).arg(object->ClassName()));
}
