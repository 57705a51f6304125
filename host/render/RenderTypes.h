#pragma once
// Registers the render module's components and assets for data files.

namespace host {
void RegisterRenderTypes();
}  // namespace host
