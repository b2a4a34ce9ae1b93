#include "Kestrum/core/ErrorChain.h"

#include "Kestrum/core/Error.h"

#include <QFile>

#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace kestrum {

namespace {

QString typeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

bool isPOSIXCategory(const std::error_category& category)
{
    return category == std::generic_category() || category == std::system_category();
}

DescribedError describe(const std::exception_ptr& error, std::exception_ptr& underlying)
{
    DescribedError described;
    underlying = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& systemError) {
        const std::error_code code = systemError.code();
        described.domain = QString::fromUtf8(code.category().name());
        described.code = code.value();
        described.description = QString::fromLocal8Bit(code.message());
        if (isPOSIXCategory(code.category()))
            described.posixCode = code.value();
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&systemError))
            underlying = nested->nested_ptr();
    } catch (const Error& engineError) {
        described.domain = typeName(typeid(engineError));
        described.description = engineError.message();
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&engineError))
            underlying = nested->nested_ptr();
    } catch (const std::exception& other) {
        described.domain = typeName(typeid(other));
        described.description = QString::fromLocal8Bit(other.what());
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&other))
            underlying = nested->nested_ptr();
    } catch (...) {
        described.domain = QStringLiteral("unknown");
        described.description = QStringLiteral("Unknown error");
    }
    return described;
}

} // namespace

QString errorDescription(const std::exception_ptr& error)
{
    if (!error)
        return {};
    std::exception_ptr underlying;
    return describe(error, underlying).description;
}

QString errorDescription(const std::exception_ptr& error, const QString& whenUnknown)
{
    if (!error)
        return {};
    std::exception_ptr underlying;
    const DescribedError described = describe(error, underlying);
    return described.domain == QLatin1String("unknown") ? whenUnknown : described.description;
}

std::vector<DescribedError> describedErrorChain(const std::exception_ptr& error)
{
    std::vector<DescribedError> chain;
    std::vector<std::exception_ptr> seen;
    std::exception_ptr current = error;
    while (current && std::find(seen.begin(), seen.end(), current) == seen.end()) {
        seen.push_back(current);
        std::exception_ptr underlying;
        chain.push_back(describe(current, underlying));
        current = underlying;
    }
    return chain;
}

std::exception_ptr posixError(int errnoValue, const QString& path)
{
    return std::make_exception_ptr(
        std::system_error(errnoValue, std::generic_category(), QFile::encodeName(path).toStdString()));
}

} // namespace kestrum
