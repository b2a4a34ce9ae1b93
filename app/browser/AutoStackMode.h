#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QCoreApplication>
#include <QString>

#include <variant>
#include <vector>

namespace vantrel {

// What automatic stacking works on, chosen by whoever opens it: only the
// selected items, the run of items around one anchor item, or every loaded
// item of the tab.
class AutoStackMode {
    Q_DECLARE_TR_FUNCTIONS(AutoStackMode)

public:
    struct Selected {
        std::vector<kestrum::CullableRef> refs;
        friend bool operator==(const Selected&, const Selected&) = default;
    };
    struct Surrounding {
        kestrum::CullableRef anchor;
        friend bool operator==(const Surrounding&, const Surrounding&) = default;
    };
    struct Global {
        friend bool operator==(const Global&, const Global&) = default;
    };

    static AutoStackMode selected(std::vector<kestrum::CullableRef> refs) { return {Selected{std::move(refs)}}; }
    static AutoStackMode surrounding(kestrum::CullableRef anchor) { return {Surrounding{std::move(anchor)}}; }
    static AutoStackMode global() { return {Global{}}; }

    const std::variant<Selected, Surrounding, Global>& value() const { return value_; }
    bool isSelected() const { return std::holds_alternative<Selected>(value_); }
    // The selected mode's refs; empty in the other modes.
    std::vector<kestrum::CullableRef> selectedRefs() const;
    // Selected: its refs; surrounding: 1; global: 0.
    qsizetype refCount() const;

    // "Auto Stack Selection" or "Auto Stack Photos".
    QString title() const;
    QString subtitle() const;

    friend bool operator==(const AutoStackMode&, const AutoStackMode&) = default;

private:
    AutoStackMode(std::variant<Selected, Surrounding, Global> value) : value_(std::move(value)) {}

    std::variant<Selected, Surrounding, Global> value_;
};

} // namespace vantrel
