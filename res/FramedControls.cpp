// Group boxes and the controls they frame: the one overlap a template allows.
#include "res/ResourceParts.h"

#include <algorithm>

#include "platform/win/Resources.h"

namespace res {

using platform::win::ControlKind;
using platform::win::ControlTemplate;

void AllowFramedControls(platform::win::DialogTemplate& d)
{
    for (const ControlTemplate& g : d.controls) {
        if (g.kind != ControlKind::GroupBox)
            continue;
        for (const ControlTemplate& c : d.controls) {
            // A closed drop-down list is one line high.
            const int h = c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropList ? std::min(c.h, 12) : c.h;
            if (&c != &g && c.x >= g.x && c.y >= g.y && c.x + c.w <= g.x + g.w && c.y + h <= g.y + g.h)
                d.overlapsAllowed.push_back({ g.id, c.id });
        }
    }
}

} // namespace res
