#pragma once
// The arithmetic a gate applies to the run level. Stored as its integer in
// stage files, so the numbers never change.
#include <cstdint>

enum class GateOperator : std::int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };
