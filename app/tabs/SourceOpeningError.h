#pragma once

#include "Kestrum/core/Error.h"

#include <QCoreApplication>

namespace vantrel {

// A source that cannot be opened in a tab.
class SourceOpeningError : public kestrum::Error {
    Q_DECLARE_TR_FUNCTIONS(SourceOpeningError)

public:
    enum class Kind {
        unsupportedSource, // no endpoint can be built for this kind of source here
    };

    explicit SourceOpeningError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString message() const override
    {
        switch (kind_) {
        case Kind::unsupportedSource:
            return tr("This kind of source cannot be opened yet.");
        }
        return {};
    }

private:
    Kind kind_;
};

} // namespace vantrel
