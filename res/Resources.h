// The program's resources: one call registers every template, menu, accelerator
// table and drawn bitmap into the windowing layer's registry.
#pragma once

namespace res {

// Registers everything once; later calls do nothing, so every entry point and
// test may call it.
void RegisterAll();

} // namespace res
