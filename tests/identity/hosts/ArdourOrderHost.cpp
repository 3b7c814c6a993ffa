// A small VST3 host on the SDK's interfaces alone that opens the built plug-in's editor in the
// order Ardour 7 does on Linux, in real X windows, and checks what the editor shows:
//
//   instantiate: component, then its separate controller, both initialised; the component
//     handler set; the two connected; the component's state handed to the controller;
//   restore: the parameter values reach the processor through process() on the audio thread;
//   open: createView on the host's GUI thread, setFrame (the frame hands out the host's run loop),
//     setContentScaleFactor with the host's interface scale, attached to an X window, getSize,
//     then the controller's values sent again with setParamNormalized from the GUI thread.
//
// Until the first window is attached the plug-in's framework runs its messages on a thread of its
// own, so the editor is built on a thread that is not its message thread. An editor built while
// another one is open is built on the message thread, the framework's usual way: such an editor
// is the reference picture for the first.
//
//   ardour_order_host PLUGIN.vst3      (on a display: see on_virtual_display.sh)

#define INIT_CLASS_IID
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#undef INIT_CLASS_IID

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Steinberg;

namespace
{
int failures = 0;

void check (bool ok, const std::string& what)
{
    std::printf ("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failures += ok ? 0 : 1;
}

[[noreturn]] void fail (const std::string& why)
{
    std::fprintf (stderr, "FAILED: %s\n", why.c_str());
    std::exit (1);
}

// Host objects live as long as the program: their reference counts are not kept.
template <typename Interface>
struct HostObject : Interface
{
    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Interface::iid) ||
            FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

using Clock = std::chrono::steady_clock;

//==============================================================================
// The GUI thread's event loop, handed to the plug-in as Ardour's frame hands out its own.
struct RunLoop final : HostObject<Linux::IRunLoop>
{
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    std::vector<std::pair<Linux::IEventHandler*, int>> handlers;
    std::vector<Timer> timers;

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.emplace_back (handler, fd);
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        std::erase_if (handlers, [handler] (auto& h) { return h.first == handler; });
        return kResultTrue;
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        timers.push_back (
            { handler, std::chrono::milliseconds (ms), Clock::now() + std::chrono::milliseconds (ms) });
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        std::erase_if (timers, [handler] (auto& t) { return t.handler == handler; });
        return kResultTrue;
    }

    // One pass: whatever is readable, and the timers that are due; waits at most a few ms.
    void once()
    {
        std::vector<pollfd> fds;
        for (auto& [handler, fd] : handlers)
            fds.push_back ({ fd, POLLIN, 0 });
        ::poll (fds.data(), fds.size(), 4);

        const auto ready = handlers;
        for (size_t i = 0; i < fds.size(); ++i)
            if ((fds[i].revents & POLLIN) != 0)
                for (auto& h : handlers)
                    if (h == ready[i])
                    {
                        h.first->onFDIsSet (h.second);
                        break;
                    }

        const auto now = Clock::now();
        for (auto& t : std::vector<Timer> (timers))
            if (t.due <= now)
            {
                for (auto& live : timers)
                    if (live.handler == t.handler)
                        live.due = now + live.interval;
                t.handler->onTimer();
            }
    }

    void runFor (std::chrono::milliseconds time)
    {
        for (const auto until = Clock::now() + time; Clock::now() < until;)
            once();
    }
};

//==============================================================================
struct Frame final : HostObject<IPlugFrame>
{
    RunLoop* loop = nullptr;
    Display* display = nullptr;
    Window window = 0;
    ViewRect lastRequest{};
    int requests = 0;

    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Linux::IRunLoop::iid))
        {
            *obj = loop;
            return kResultOk;
        }
        return HostObject<IPlugFrame>::queryInterface (wanted, obj);
    }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        // Ardour resizes its window and answers with onSize at once.
        lastRequest = *newSize;
        ++requests;
        if (window != 0)
        {
            XResizeWindow (display, window, (unsigned) newSize->getWidth(), (unsigned) newSize->getHeight());
            XSync (display, False);
        }
        return view->onSize (newSize);
    }
};

struct ComponentHandler final : HostObject<Vst::IComponentHandler>
{
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
};

struct HostApplication final : HostObject<Vst::IHostApplication>
{
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* text = "Quenby test host";
        for (int i = 0;; ++i)
            if ((name[i] = (Vst::TChar) text[i]) == 0)
                break;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

struct MemoryStream final : HostObject<IBStream>
{
    std::vector<char> bytes;
    int64 position = 0;

    tresult PLUGIN_API read (void* buffer, int32 count, int32* done) override
    {
        const auto n = (int32) std::max<int64> (0, std::min<int64> (count, (int64) bytes.size() - position));
        std::memcpy (buffer, bytes.data() + position, (size_t) n);
        position += n;
        if (done != nullptr)
            *done = n;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 count, int32* done) override
    {
        if ((int64) bytes.size() < position + count)
            bytes.resize ((size_t) (position + count));
        std::memcpy (bytes.data() + position, buffer, (size_t) count);
        position += count;
        if (done != nullptr)
            *done = count;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        position = mode == kIBSeekSet   ? pos
                   : mode == kIBSeekCur ? position + pos
                                        : (int64) bytes.size() + pos;
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = position;
        return kResultOk;
    }
};

struct ParamQueue final : HostObject<Vst::IParamValueQueue>
{
    Vst::ParamID id = 0;
    std::vector<std::pair<int32, Vst::ParamValue>> points;

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }
    tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;
        std::tie (offset, value) = points[(size_t) index];
        return kResultTrue;
    }
    tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (offset, value);
        return kResultTrue;
    }
};

struct ParamChanges final : HostObject<Vst::IParameterChanges>
{
    std::vector<ParamQueue> queues;

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = -1;
        return nullptr; // the host fills the queues itself
    }
};

//==============================================================================
RunLoop runLoop;
ComponentHandler componentHandler;
HostApplication hostApplication;
IPluginFactory* factory = nullptr;
TUID effectClass{};
Display* display = nullptr;

template <typename T>
T* queried (FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (T::iid, &result) == kResultOk
               ? static_cast<T*> (result)
               : nullptr;
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool operator== (const Picture& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

// The host's window that the plug-in's view is attached to, filled with a colour the face never
// has, so that the first complete paint can be told from the window's own background.
constexpr unsigned long unpainted = 0x00ff00;

// One plug-in instance, created and wired as Ardour creates it, with its audio running.
struct Instance
{
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    IPlugView* view = nullptr;
    Frame frame;
    Vst::ParamID rate = 0, on = 0;

    std::thread audio;
    std::atomic<bool> running{ true };
    std::mutex pendingLock;
    std::vector<std::pair<Vst::ParamID, double>> pending;
    std::atomic<int> blocks{ 0 };

    Instance()
    {
        if (factory->createInstance (effectClass, Vst::IComponent::iid, (void**) &component) != kResultOk ||
            component->initialize (&hostApplication) != kResultOk)
            fail ("the component does not initialise");

        TUID controllerClass;
        if (component->getControllerClassId (controllerClass) != kResultOk ||
            factory->createInstance (controllerClass, Vst::IEditController::iid, (void**) &controller) !=
                kResultOk ||
            controller->initialize (&hostApplication) != kResultOk)
            fail ("the controller does not initialise");

        controller->setComponentHandler (&componentHandler);
        auto* componentPoint = queried<Vst::IConnectionPoint> (component);
        auto* controllerPoint = queried<Vst::IConnectionPoint> (controller);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            fail ("no connection points");
        // Ardour sits between the two and passes their messages on; connected directly they find
        // each other the same way without messages.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        componentPoint->release();
        controllerPoint->release();

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            controller->getParameterInfo (i, info);
            std::string title;
            for (auto* c = info.title; *c != 0; ++c)
                title += (char) *c;
            if (title == "Rate")
                rate = info.id;
            else if (title == "On")
                on = info.id;
        }
        if (rate == on)
            fail ("no Rate and On parameters");

        synchroniseStates();

        processor = queried<Vst::IAudioProcessor> (component);
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        processor->setBusArrangements (&stereo, 1, &stereo, 1);
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        Vst::ProcessSetup setup{ Vst::kRealtime, Vst::kSample32, 256, 48000.0 };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
        audio = std::thread ([this] { runAudio(); });
    }

    ~Instance()
    {
        closeView();
        running = false;
        audio.join();
        processor->setProcessing (false);
        component->setActive (false);
        processor->release();
        auto* componentPoint = queried<Vst::IConnectionPoint> (component);
        auto* controllerPoint = queried<Vst::IConnectionPoint> (controller);
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
        controller->setComponentHandler (nullptr);
        controller->terminate();
        component->terminate();
        controller->release();
        component->release();
    }

    void synchroniseStates()
    {
        MemoryStream state;
        if (component->getState (&state) == kResultOk)
        {
            state.position = 0;
            controller->setComponentState (&state);
        }
    }

    // The transport stopped, as in a session being set up: blocks of silence every few ms.
    void runAudio()
    {
        std::vector<float> left (256), right (256), outLeft (256), outRight (256);
        float* ins[] = { left.data(), right.data() };
        float* outs[] = { outLeft.data(), outRight.data() };
        Vst::ProcessContext context{};
        context.sampleRate = 48000.0;
        context.state = Vst::ProcessContext::kTempoValid;
        context.tempo = 120.0;

        while (running)
        {
            ParamChanges changes, output;
            {
                const std::lock_guard<std::mutex> lock (pendingLock);
                for (auto& [id, value] : pending)
                {
                    ParamQueue queue;
                    queue.id = id;
                    queue.points.emplace_back (0, value);
                    changes.queues.push_back (queue);
                }
                pending.clear();
            }
            Vst::AudioBusBuffers input{}, outputBus{};
            input.numChannels = outputBus.numChannels = 2;
            input.channelBuffers32 = ins;
            outputBus.channelBuffers32 = outs;
            Vst::ProcessData data{};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = 256;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &outputBus;
            data.inputParameterChanges = &changes;
            data.outputParameterChanges = &output;
            data.processContext = &context;
            processor->process (data);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    }

    // Ardour's set_parameter: the value goes to the processor with the next block.
    void setFromAudio (Vst::ParamID id, double normalised)
    {
        {
            const std::lock_guard<std::mutex> lock (pendingLock);
            pending.emplace_back (id, normalised);
        }
        for (const auto seen = blocks.load(); blocks < seen + 2;)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    void restore (double rateValue, bool onValue)
    {
        setFromAudio (rate, rateValue / 10.0);
        setFromAudio (on, onValue ? 1.0 : 0.0);
    }

    void createView()
    {
        view = controller->createView (Vst::ViewType::kEditor);
        if (view == nullptr)
            fail ("no editor view");
        frame.loop = &runLoop;
        frame.display = display;
        view->setFrame (&frame);
    }

    void attach (float hostScale, double rateValue, bool onValue)
    {
        if (auto* scaling = queried<IPlugViewContentScaleSupport> (view))
        {
            scaling->setContentScaleFactor (hostScale);
            scaling->release();
        }

        ViewRect size{};
        view->getSize (&size);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = unpainted;
        attributes.override_redirect = True;
        frame.window = XCreateWindow (display, DefaultRootWindow (display), 0, 0,
                                      (unsigned) std::max (1, size.getWidth()),
                                      (unsigned) std::max (1, size.getHeight()), 0, CopyFromParent,
                                      InputOutput, nullptr, CWBackPixel | CWOverrideRedirect, &attributes);
        XMapRaised (display, frame.window);
        XSync (display, False);

        if (view->attached ((void*) frame.window, kPlatformTypeX11EmbedWindowID) != kResultOk)
            fail ("the view does not attach");

        // Mapped: Ardour's timer hands the controller the values it holds.
        controller->setParamNormalized (rate, rateValue / 10.0);
        controller->setParamNormalized (on, onValue ? 1.0 : 0.0);
    }

    ViewRect size() const
    {
        ViewRect rect{};
        view->getSize (&rect);
        return rect;
    }

    Picture capture() const
    {
        const auto rect = size();
        Picture picture{ rect.getWidth(), rect.getHeight(), {} };
        XSync (display, False);
        auto* image = XGetImage (display, frame.window, 0, 0, (unsigned) picture.width,
                                 (unsigned) picture.height, AllPlanes, ZPixmap);
        if (image == nullptr)
            fail ("no picture of the window");
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back ((uint32_t) XGetPixel (image, x, y) & 0xffffffu);
        XDestroyImage (image);
        return picture;
    }

    // The first picture in which the plug-in has painted all of its window: none of the host's
    // frame shows, and the window is no longer one flat colour (the plug-in's own window shows its
    // background colour until its first paint).
    Picture firstPaint()
    {
        for (const auto until = Clock::now() + std::chrono::seconds (10); Clock::now() < until;)
        {
            runLoop.once();
            auto picture = capture();
            const auto& pixels = picture.pixels;
            const auto flat = std::all_of (pixels.begin(), pixels.end(),
                                           [&] (uint32_t pixel) { return pixel == pixels.front(); });
            if (! flat && std::find (pixels.begin(), pixels.end(), (uint32_t) unpainted) == pixels.end())
                return picture;
        }
        fail ("the editor never painted its whole window");
    }

    // Once nothing moves any more (the bristles follow a moved lever on a spring).
    Picture settled()
    {
        auto picture = capture();
        for (const auto until = Clock::now() + std::chrono::seconds (10); Clock::now() < until;)
        {
            runLoop.runFor (std::chrono::milliseconds (300));
            auto again = capture();
            if (again == picture)
                return again;
            picture = std::move (again);
        }
        fail ("the editor never came to rest");
    }

    void hide() const
    {
        XUnmapWindow (display, frame.window);
        XSync (display, False);
    }

    void closeView()
    {
        if (view == nullptr)
            return;
        view->removed();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
        XDestroyWindow (display, frame.window);
        XSync (display, False);
        runLoop.runFor (std::chrono::milliseconds (50));
    }
};

// How many pixels differ, and by how much at most in any colour.
std::pair<int, int> differences (const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return { -1, 255 };
    int pixels = 0, largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        auto most = 0;
        for (int shift : { 0, 8, 16 })
            most = std::max (most, std::abs ((int) ((a.pixels[i] >> shift) & 0xff) -
                                             (int) ((b.pixels[i] >> shift) & 0xff)));
        pixels += most > 0 ? 1 : 0;
        largest = std::max (largest, most);
    }
    return { pixels, largest };
}

// Pictures that differ are left as PPM files in $QUENBY_PICTURES, when it is set.
void keep (const Picture& picture, const std::string& name)
{
    const auto* folder = std::getenv ("QUENBY_PICTURES");
    if (folder == nullptr)
        return;
    if (auto* file = std::fopen ((std::string (folder) + "/" + name + ".ppm").c_str(), "wb"))
    {
        std::fprintf (file, "P6 %d %d 255\n", picture.width, picture.height);
        for (const auto pixel : picture.pixels)
        {
            const unsigned char rgb[] = { (unsigned char) (pixel >> 16), (unsigned char) (pixel >> 8),
                                          (unsigned char) pixel };
            std::fwrite (rgb, 1, 3, file);
        }
        std::fclose (file);
    }
}

// The same but for the last bit or two of a colour: a spring that came to rest bends the bristles
// a hair otherwise than bristles built at rest. A lever or lamp out of place differs by far more.
bool looksTheSame (const Picture& a, const Picture& b)
{
    return differences (a, b).second <= 4;
}

std::string describe (const Picture& a, const Picture& b)
{
    static int comparisons = 0;
    ++comparisons;
    if (! looksTheSame (a, b))
    {
        keep (a, "shown-" + std::to_string (comparisons));
        keep (b, "expected-" + std::to_string (comparisons));
    }

    const auto [pixels, most] = differences (a, b);
    return std::to_string (a.width) + "x" + std::to_string (a.height) + " and " + std::to_string (b.width) +
           "x" + std::to_string (b.height) + ": " + std::to_string (pixels) + " pixels differ, by at most " +
           std::to_string (most);
}

// Another editor, built on the message thread while `open` is attached, with the same values.
Picture reference (Instance& open, double rateValue, bool onValue, float hostScale)
{
    open.hide();
    Instance other;
    other.restore (rateValue, onValue);
    other.createView();
    other.attach (hostScale, rateValue, onValue);
    auto picture = other.settled();
    other.closeView();
    XMapRaised (display, open.frame.window);
    XSync (display, False);
    return picture;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        fail ("usage: ardour_order_host PLUGIN.vst3");

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        fail ("no X display");
    // The window-manager atoms the framework looks up but does not create; a desktop has them.
    for (const char* atom :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
           "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, atom, False);

    const std::string bundle = argv[1];
    auto* module = dlopen (
        (bundle + "/Contents/x86_64-linux/" +
         bundle.substr (bundle.find_last_of ('/') + 1, bundle.size() - bundle.find_last_of ('/') - 6) + ".so")
            .c_str(),
        RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        fail (std::string ("the module does not load: ") + dlerror());
    if (auto* entry = (bool (*) (void*)) dlsym (module, "ModuleEntry"); entry == nullptr || ! entry (module))
        fail ("no ModuleEntry");
    auto* getFactory = (IPluginFactory * (*) ()) dlsym (module, "GetPluginFactory");
    if (getFactory == nullptr || (factory = getFactory()) == nullptr)
        fail ("no factory");
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info{};
        factory->getClassInfo (i, &info);
        if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
            std::memcpy (effectClass, info.cid, sizeof (TUID));
    }

    {
        // A session restored with Rate 7.3 and the pedal off, then its editor opened: the face
        // shows both from its first complete paint.
        Instance restored;
        restored.restore (7.3, false);
        restored.createView();
        restored.attach (1.0f, 7.3, false);
        const auto first = restored.firstPaint();
        const auto expected = reference (restored, 7.3, false, 1.0f);
        check (first == expected,
               "the first paint shows the restored Rate and On (" + describe (first, expected) + ")");

        // The same comparison sees a lever moved by a step of 0.1.
        restored.controller->setParamNormalized (restored.rate, 0.74);
        runLoop.runFor (std::chrono::milliseconds (100));
        check (! looksTheSame (restored.settled(), expected), "a Rate of 7.4 shows otherwise than 7.3");
    }

    {
        // Values that change on the audio thread after the editor is built and before its window
        // is attached (automation running while it opens) are shown once the window is up.
        Instance changing;
        changing.restore (3.0, true);
        changing.createView();
        changing.restore (1.6, false);
        changing.attach (1.0f, 1.6, false);
        const auto shown = changing.settled();
        const auto expected = reference (changing, 1.6, false, 1.0f);
        check (looksTheSame (shown, expected),
               "a change while the editor opens is shown (" + describe (shown, expected) + ")");
    }

    {
        // At 150 % the window the editor asks for fits the screen, with room for the host's own
        // bar above it.
        Instance scaled;
        scaled.createView();
        scaled.attach (1.5f, 3.0, true);
        runLoop.runFor (std::chrono::milliseconds (600));
        const auto rect = scaled.size();
        const auto screenWidth = DisplayWidth (display, DefaultScreen (display));
        const auto screenHeight = DisplayHeight (display, DefaultScreen (display));
        check (rect.getWidth() <= screenWidth && rect.getHeight() <= 0.9 * screenHeight,
               "at 150 % the editor opens at " + std::to_string (rect.getWidth()) + "x" +
                   std::to_string (rect.getHeight()) + " on a " + std::to_string (screenWidth) + "x" +
                   std::to_string (screenHeight) + " screen");
        const auto picture = scaled.capture();
        check (std::find (picture.pixels.begin(), picture.pixels.end(), (uint32_t) unpainted) ==
                   picture.pixels.end(),
               "the editor paints all of that window");
        check (scaled.frame.requests > 0 && scaled.frame.lastRequest.getHeight() == rect.getHeight(),
               "the host was asked for that size");
    }

    if (auto* exit = (bool (*)()) dlsym (module, "ModuleExit"))
        exit();
    XCloseDisplay (display);
    return failures == 0 ? 0 : 1;
}
