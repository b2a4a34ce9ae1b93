#pragma once

#include "app/state/BinDefinition.h"
#include "app/state/BinTransferTiming.h"

#include "Kestrum/templates/SessionVariableDescriptor.h"

#include <QHash>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace vantrel {

// The content of one bin preset: when its assignments turn into transfers,
// the values the user gave the session variables its bins' templates use
// (by the variable's key), and its bins in order (matching takes the first
// that matches). Stored as JSON in the preset's row and synchronised with
// it. Equal field by field.
struct BinPresetConfiguration {
    BinTransferTiming transferTiming = BinTransferTiming::immediately;
    QHash<QString, QString> sessionVariables;
    std::vector<BinDefinition> bins;

    // The configuration a new preset starts from: immediately, no session
    // variables, no bins. One constant, created on first use.
    static const BinPresetConfiguration& empty();

    // The session variables the templates of all bins reference, each once,
    // sorted for display.
    std::vector<kestrum::SessionVariableDescriptor> referencedSessionVariables() const;

    friend bool operator==(const BinPresetConfiguration&, const BinPresetConfiguration&) = default;
};

// "transferTiming", "sessionVariables" (an object of texts) and "bins" (an
// array of bin objects in order): all three always written and required
// when read. Decoding fails as a whole (DecodingError) on a missing key, a
// value of the wrong shape, an unknown case text or a malformed UUID.
void to_json(nlohmann::json& json, const BinPresetConfiguration& configuration);
void from_json(const nlohmann::json& json, BinPresetConfiguration& configuration);

} // namespace vantrel
