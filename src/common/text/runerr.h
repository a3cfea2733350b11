#pragma once
// The numbers of the run-time errors the program's services raise (tv::RuntimeError) and the
// platform's own text for each.
#include "platform/runtimeerror.h"
#include <QString>

namespace tv {

// Numbers and texts of the errors these services raise.
namespace runerr {
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectNotSet = 91;
inline constexpr int ObjectRequired = 424;
inline constexpr int KeyExists = 457;
inline constexpr int InvalidPicture = 481;
QString text(int number);
[[noreturn]] void raise(int number);
} // namespace runerr

} // namespace tv
