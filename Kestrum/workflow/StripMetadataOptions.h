#pragma once

// The strip options are one type shared with the metadata writers.
#include "Kestrum/metadata/StripMetadataOptions.h"
