// The keys the editor reads, by the platform layer's names.
#pragma once

#include "platform/keys.h"

namespace editorkeys {
constexpr int D = platform::key::d;
constexpr int P = platform::key::p;
constexpr int T = platform::key::t;
constexpr int W = platform::key::w;
constexpr int ESC = platform::key::escape;
constexpr int INSERT = platform::key::insert;
constexpr int DEL = platform::key::del;
constexpr int LSHIFT = platform::key::lshift;
}  // namespace editorkeys
