#pragma once
// The form look of the program reaches the windows of this room through a hook: the look lives in
// a room above this one, which installs it at start-up. Each window here calls aplicarEstiloHook
// as the last step of its load; with no look installed (tools, tests of this room) nothing happens.
#include <functional>

class QWidget;

namespace tv {

using AplicarEstiloFn = std::function<void(QWidget&)>;
void setAplicarEstiloHook(AplicarEstiloFn f);
void aplicarEstiloHook(QWidget& ventana);

} // namespace tv
