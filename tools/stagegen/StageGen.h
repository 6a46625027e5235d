#pragma once
// Lays out the shipped stage files. Deterministic: a stage number always
// gives the same text, so the files can be regenerated and compared.
#include <string>

namespace stagegen {

// The JSON text of stage `stage` (1 to kStageCount); throws outside that range.
std::string GenerateStage(int stage);

}  // namespace stagegen
