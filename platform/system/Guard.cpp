#include "system/Guard.h"

#include "system/SysUtils.h"

#include <exception>
#include <new>

namespace sys {

bool Guarded(const std::function<void()>& code, const std::function<void(const QString& message)>& report)
{
    try {
        code();
        return true;
    } catch (const Exception& e) {
        report(e.Message());
    } catch (const std::bad_alloc&) {
        report(QString::fromLatin1(SysText::OutOfMemory));
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("Unknown exception"));
    }
    return false;
}

}  // namespace sys
