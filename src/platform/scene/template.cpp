/*
 * Names the referenced template; unset references share one static string, keeping the returned
 * reference valid.
 */
#include "platform/scene/template.h"

#include "platform/scene/template_ref.h"

namespace platform {

const std::string& TemplateRef::name() const {
    static const std::string none;
    return target ? target->name() : none;
}

}  // namespace platform
