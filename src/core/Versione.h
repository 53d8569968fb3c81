#pragma once

// The program's version: the same numbers as project(... VERSION) in CMakeLists.txt
// (a test keeps them in step).
namespace vx::versione {

constexpr int Maggiore = 10;
constexpr int Minore = 1;
constexpr int Rilascio = 0;
constexpr int Build = 0;

} // namespace vx::versione
