#include "Kestrum/core/Error.h"
#include "Kestrum/core/ErrorChain.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

namespace {

class ErrorChainSampleError : public kestrum::Error {
public:
    QString message() const override { return QStringLiteral("The card is write-protected."); }
};

} // namespace

TEST(ErrorDescription, NamesEachKindOfErrorAndFallsBackOnlyForUnknownOnes)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString expected;
    };
    const QString fallback = QStringLiteral("The transfer failed.");
    const Case cases[] = {
        {"engine error", std::make_exception_ptr(ErrorChainSampleError()),
         QStringLiteral("The card is write-protected.")},
        {"standard exception", std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("disk full")},
        {"system error", std::make_exception_ptr(std::system_error(ENOENT, std::generic_category())),
         QString::fromLocal8Bit(std::generic_category().message(ENOENT))},
        {"unknown type", std::make_exception_ptr(42), fallback},
        {"no error", std::exception_ptr(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kestrum::errorDescription(c.error, fallback), c.expected);
    }
}
