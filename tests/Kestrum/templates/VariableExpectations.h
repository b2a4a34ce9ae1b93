#pragma once

#include "Kestrum/templates/TemplateVariableMap.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace kestrum::testing {

struct Expectation {
    const char* name;
    std::optional<QString> value; // nothing: the name must be absent
};

inline void expectVariables(const TemplateVariableMap& map, std::initializer_list<Expectation> expectations)
{
    for (const auto& e : expectations) {
        SCOPED_TRACE(e.name);
        if (e.value) {
            EXPECT_TRUE(map.contains(e.name));
            EXPECT_EQ(map.value(e.name).toStdString(), e.value->toStdString());
        } else {
            EXPECT_FALSE(map.contains(e.name)) << map.value(e.name).toStdString();
        }
    }
}

} // namespace kestrum::testing
