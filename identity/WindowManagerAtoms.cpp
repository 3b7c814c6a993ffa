#include "WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
void internWindowManagerAtoms()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    // The framework's own record of the atoms, which it filled in when it connected; the window
    // system object itself is not const, only the accessor is.
    using Atoms = juce::XWindowSystemUtilities::Atoms;
    auto& atoms = const_cast<Atoms&> (windowSystem->getAtoms());
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto create = [display] (::Atom& atom, const char* name)
    {
        if (atom == 0)
            atom = Atoms::getCreating (display, name);
    };
    create (atoms.protocols, "WM_PROTOCOLS");
    create (atoms.protocolList[Atoms::TAKE_FOCUS], "WM_TAKE_FOCUS");
    create (atoms.protocolList[Atoms::DELETE_WINDOW], "WM_DELETE_WINDOW");
    create (atoms.changeState, "WM_CHANGE_STATE");
    create (atoms.state, "WM_STATE");
}
#else
void internWindowManagerAtoms() {}
#endif
