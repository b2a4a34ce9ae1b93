#include "Kestrum/templates/TemplateRenderer.h"

#include <utility>

namespace kestrum {

TemplateRenderer::TemplateRenderer(TemplateEnvironment environment) : environment(std::move(environment))
{
}

} // namespace kestrum
