// A small LV2 host in plain Xlib, as bare as hosts come: it installs no X error handler (so any X
// error ends it, the way Xlib's default handler ends a process), creates its own window without
// any of the window-manager protocols, and opens the plug-in's editor inside it. Run on an X
// server with no window manager, it shows whether the editor can open where no window manager has
// ever created its atoms.
//
//   quenby_bare_x_host BUNDLE_FOLDER
//
// As hosts do, it takes the plug-in's binary and the editor's from the bundle's manifest (the
// `lv2:binary` of the `lv2:Plugin` and of the `ui:X11UI`), and each descriptor from its own binary.
//
// Exit status 0: the editor opened inside our window, ran its event loop for a while and closed.
// Anything else is a failure, with the reason on stderr.

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> mappedUris;

LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    for (size_t i = 0; i < mappedUris.size(); ++i)
        if (mappedUris[i] == uri)
            return (LV2_URID) (i + 1);
    mappedUris.emplace_back (uri);
    return (LV2_URID) mappedUris.size();
}

int fail (const std::string& message)
{
    std::fprintf (stderr, "bare X host: %s\n", message.c_str());
    return 1;
}

// The binary named in the manifest statement that declares `type` (statements are separated by
// " .\n", as in every manifest written for this plug-in), or "" when there is none.
std::string binaryOf (const std::string& manifest, const std::string& type)
{
    for (size_t start = 0; start < manifest.size();)
    {
        auto end = manifest.find (" .\n", start);
        if (end == std::string::npos)
            end = manifest.size();
        const auto statement = manifest.substr (start, end - start);
        start = end + 3;

        if (statement.find ("\ta " + type + " ") == std::string::npos &&
            statement.find (", " + type + " ") == std::string::npos)
            continue;
        const auto binary = statement.find ("lv2:binary <");
        if (binary == std::string::npos)
            return {};
        const auto from = binary + 12;
        const auto to = statement.find ('>', from);
        return to == std::string::npos ? std::string{} : statement.substr (from, to - from);
    }
    return {};
}

int countChildren (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return -1;
    if (children != nullptr)
        XFree (children);
    return (int) count;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return fail ("usage: quenby_bare_x_host BUNDLE_FOLDER");

    std::string bundle = argv[1];
    if (bundle.back() != '/')
        bundle += '/';

    std::ifstream manifestFile (bundle + "manifest.ttl");
    std::stringstream manifest;
    manifest << manifestFile.rdbuf();
    const auto pluginBinary = binaryOf (manifest.str(), "lv2:Plugin");
    const auto uiBinary = binaryOf (manifest.str(), "ui:X11UI");
    if (pluginBinary.empty() || uiBinary.empty())
        return fail ("the manifest names no binary for the plug-in or for its editor");

    auto* pluginLibrary = dlopen ((bundle + pluginBinary).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pluginLibrary == nullptr)
        return fail (dlerror());
    using PluginDescriptors = const LV2_Descriptor* (*) (uint32_t);
    const auto pluginDescriptors = (PluginDescriptors) dlsym (pluginLibrary, "lv2_descriptor");
    if (pluginDescriptors == nullptr)
        return fail ("the plug-in's binary has no lv2_descriptor");

    auto* uiLibrary = dlopen ((bundle + uiBinary).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (uiLibrary == nullptr)
        return fail (dlerror());
    using UiDescriptors = const LV2UI_Descriptor* (*) (uint32_t);
    const auto uiDescriptors = (UiDescriptors) dlsym (uiLibrary, "lv2ui_descriptor");
    if (uiDescriptors == nullptr)
        return fail ("the editor's binary has no lv2ui_descriptor");

    const auto* plugin = pluginDescriptors (0);
    const auto* ui = uiDescriptors (0);
    if (plugin == nullptr || ui == nullptr)
        return fail ("the binaries describe no plug-in or no editor");

    LV2_URID_Map map{ nullptr, mapUri };
    const int32_t maxBlock = 512;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          mapUri (nullptr, "http://lv2plug.in/ns/ext/atom#Int"), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature{ LV2_URID__map, &map };
    const LV2_Feature optionsFeature{ LV2_OPTIONS__options, (void*) options };
    const LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* pluginFeatures[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    auto* instance = plugin->instantiate (plugin, 48000.0, bundle.c_str(), pluginFeatures);
    if (instance == nullptr)
        return fail ("the plug-in did not instantiate");

    // Our window: no WM_PROTOCOLS, no window type, nothing a window manager would have set up.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no X display");
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);

    const LV2_Feature instanceFeature{ LV2_INSTANCE_ACCESS_URI, instance };
    const LV2_Feature parentFeature{ LV2_UI__parent, (void*) window };
    const LV2_Feature idleFeature{ LV2_UI__idleInterface, nullptr };
    const LV2_Feature* uiFeatures[] = { &mapFeature, &instanceFeature, &parentFeature, &idleFeature,
                                        nullptr };

    LV2UI_Widget widget = nullptr;
    auto* editor = ui->instantiate (
        ui, plugin->URI, bundle.c_str(), [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
        nullptr, &widget, uiFeatures);
    if (editor == nullptr)
        return fail ("the editor did not instantiate");

    const auto* idle = ui->extension_data != nullptr
                           ? (const LV2UI_Idle_Interface*) ui->extension_data (LV2_UI__idleInterface)
                           : nullptr;
    if (idle == nullptr)
        return fail ("the editor has no idle interface");

    // Half a second of the editor's event loop, as a host runs it, with our own events read too.
    for (int i = 0; i < 25; ++i)
    {
        idle->idle (editor);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    const auto children = countChildren (display, window);
    ui->cleanup (editor);
    XSync (display, False);
    plugin->cleanup (instance);
    XDestroyWindow (display, window);
    XCloseDisplay (display);
    dlclose (uiLibrary);
    dlclose (pluginLibrary);

    if (children < 1)
        return fail ("the editor put no window inside ours");
    std::printf ("bare X host: the editor opened inside our window and closed again\n");
    return 0;
}
