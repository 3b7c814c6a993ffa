// The Standalone app: the framework's window for a plug-in run as an app, which keeps the window's
// place on the screen in the app's settings file but not its size, so the editor came back at the
// size it picks from the screen on every start. This app keeps the editor's size as well.

#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_core/system/juce_TargetPlatform.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "kt/style/Palette.h"

#include <cstdlib>
#include <iostream>

#if ! JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
#error "identity/CMakeLists.txt builds the Standalone with JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP"
#endif

namespace
{
// Beside the framework's own keys (windowX, windowY, audioSetup, filterState ...).
const char* const editorWidthKey = "editorWidth";
const char* const editorHeightKey = "editorHeight";

/** The framework's look, with a ring on a button while it has the keyboard focus. */
class WindowButtonLook final : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override
    {
        juce::LookAndFeel_V4::drawButtonBackground (g, button, background, highlighted, down);

        if (button.hasKeyboardFocus (false))
        {
            g.setColour (kt::Palette::accent);
            g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (1.0f), 4.0f, 2.0f);
        }
    }
};

// The framework's own text button with that text, anywhere in the window. (Its headers define
// Component as a macro for the framework's own.)
juce::Button* findButton (Component& in, const juce::String& text)
{
    for (auto* child : in.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButton (*child, text))
            return found;
    }

    return nullptr;
}

/** The framework's window, which also puts the editor back at the size it had when the app closed,
    hands the keyboard to the face whenever the window becomes active, and shows where the keyboard
    is on its own two buttons. */
class QuenbyStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    QuenbyStandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings)
        : StandaloneFilterWindow (title, background, settings, false)
    {
        restoreEditorSize();

        // The title bar's Options and the muted-input notice's Settings... are Tab stops: they show
        // a ring while the keyboard is on them, and, as on the face, a click gives them no focus,
        // so the ring is only ever the keyboard's.
        for (const auto* text : { "Options", "Settings..." })
            if (auto* button = findButton (*this, text))
            {
                button->setLookAndFeel (&buttonLook);
                button->setMouseClickGrabsKeyboardFocus (false);
                windowButtons.emplace_back (button);
            }
    }

    ~QuenbyStandaloneWindow() override
    {
        for (auto& button : windowButtons)
            if (button != nullptr)
                button->setLookAndFeel (nullptr);

        // Before the framework's window goes, and the editor with it.
        if (auto* settings = pluginHolder->settings.get())
            if (auto* editor = activeEditor())
            {
                settings->setValue (editorWidthKey, editor->getWidth());
                settings->setValue (editorHeightKey, editor->getHeight());
            }
    }

    // The framework parks an activated window's focus on the window itself, where no key does
    // anything: the keys belong to the face.
    void activeWindowStatusChanged() override
    {
        juce::StandaloneFilterWindow::activeWindowStatusChanged();
        handTheKeysToTheFace();
    }

    void focusGained (FocusChangeType cause) override
    {
        juce::StandaloneFilterWindow::focusGained (cause);

        // Not from inside the framework's own handing out of the focus.
        juce::MessageManager::callAsync (
            [window = SafePointer<QuenbyStandaloneWindow> (this)]
            {
                if (window != nullptr)
                    window->handTheKeysToTheFace();
            });
    }

private:
    void handTheKeysToTheFace()
    {
        auto* editor = activeEditor();

        if (! isActiveWindow() || editor == nullptr || ! editor->isShowing() ||
            editor->isCurrentlyBlockedByAnotherModalComponent())
            return;

        // Only from where the framework leaves it, the window itself or nowhere: focus the user
        // put anywhere else (in the face, on the window's Options) stays where it is.
        auto* focused = Component::getCurrentlyFocusedComponent();

        if (focused == nullptr || focused == this)
            editor->grabKeyboardFocus();
    }

    WindowButtonLook buttonLook;
    std::vector<Component::SafePointer<juce::Button>> windowButtons;

    juce::AudioProcessorEditor* activeEditor() const
    {
        auto* processor = getAudioProcessor();
        return processor != nullptr ? processor->getActiveEditor() : nullptr;
    }

    void restoreEditorSize()
    {
        auto* settings = pluginHolder->settings.get();
        auto* editor = activeEditor();

        if (settings == nullptr || editor == nullptr || ! settings->containsKey (editorWidthKey) ||
            ! settings->containsKey (editorHeightKey))
            return;

        auto width = settings->getIntValue (editorWidthKey);
        auto height = settings->getIntValue (editorHeightKey);

        if (auto* limits = editor->getConstrainer())
        {
            width = juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), width);
            height = juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), height);
        }

        if (width <= 0 || height <= 0)
            return;

        // The window follows its content; then it is kept on the screen it is on.
        editor->setSize (width, height);

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds()))
            setBounds (getBounds().constrainedWithin (display->userArea));
    }
};

/** The app: one window, its settings in the file the framework's own app uses, so nothing a user's
    setup held (audio device, state, window position) is lost. */
class QuenbyStandaloneApp final : public juce::JUCEApplication
{
public:
    QuenbyStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return juce::CharPointer_UTF8 (JucePlugin_Name);
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The framework's window cannot be made without a display: it would crash the app.
        if (const auto problem = whyThereIsNoDisplay(); problem.isNotEmpty())
        {
            std::cerr << juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName()
                      << ": " << problem << std::endl;
            setApplicationReturnValue (1);
            quit();
            return;
        }

        window = std::make_unique<QuenbyStandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.getUserSettings());
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        settings.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // An open dialog (the audio settings) is closed first; the request comes round again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
            return;
        }

        quit();
    }

private:
    /** Empty when there is a display to open the window on, else one line saying what is missing. */
    static juce::String whyThereIsNoDisplay()
    {
#if JUCE_LINUX || JUCE_BSD
        const juce::String advice =
            "the app needs a desktop session (quenby-render renders files without one)";

        // As every X client does: no DISPLAY, no display (the framework would try :0 in its place).
        const auto* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            return "no display to open the window on (DISPLAY is not set): " + advice;

        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            // The framework loads the X library only when it is needed, so a broken install shows here.
            if (juce::DynamicLibrary x11; ! x11.open ("libX11.so.6"))
                return "cannot load the X library libX11.so.6 to open the display \"" + juce::String (name) +
                       "\"";

            return "cannot open the display \"" + juce::String (name) + "\": " + advice;
        }
#else
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return "no display to open the window on";
#endif
        return {};
    }

    juce::ApplicationProperties settings;
    std::unique_ptr<QuenbyStandaloneWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new QuenbyStandaloneApp();
}
