#pragma once
// Components, ownership and events: the base of every window and control.
#include <QString>

#include <functional>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
    virtual QString ClassName() const { return QStringLiteral("TObject"); }
};

// An event binding: a form's handler bound by pointer to member, as the form description sets it.
class TNotifyEvent {
public:
    TNotifyEvent() = default;
    template <class C>
    TNotifyEvent(C* object, void (C::*handler)(TObject*))
        : fn_([object, handler](TObject* sender) { (object->*handler)(sender); })
    { }
    explicit operator bool() const { return bool(fn_); }
    void operator()(TObject* sender) const { fn_(sender); }

private:
    std::function<void(TObject*)> fn_;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    QString ClassName() const override { return QStringLiteral("TComponent"); }
    const QString& Name() const { return name_; }
    virtual void SetName(const QString& name) { name_ = name; }
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    TComponent* FindComponent(const QString& name) const;
    // Frees the owned components, last created first.
    void DestroyComponents();
    template <class T>
    T* Find(const QString& name) const
    {
        return dynamic_cast<T*>(FindComponent(name));
    }

private:
    QString name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};

// Runs program code called from the platform (events, timers, creation handlers): an exception
// ends that code and goes to the application object's Error box, never into Qt's dispatch.
// False when one did.
bool CallGuarded(const std::function<void()>& code);
inline void CallEvent(const TNotifyEvent& event, TObject* sender)
{
    if (event)
        CallGuarded([&] { event(sender); });
}

// Raised when a value outside a property's range is set.
[[noreturn]] void RaisePropertyOutOfRange(const TObject* object);
