#pragma once

#include <cstddef>

/** What the tests read and set inside the product's classes beyond their public interface. Each of
    those classes names this type its friend and shows nothing else for tests. The accessors are
    templates, so this header needs none of the product's. */
struct TestAccess
{
    // ChorusEngine
    template <typename Engine>
    static const auto& voice (const Engine& engine, int index)
    {
        return engine.voices[(std::size_t) index];
    }
    template <typename Engine>
    static double mix (const Engine& engine)
    {
        return engine.mix;
    }
    template <typename Engine>
    static double mixStep (const Engine& engine)
    {
        return engine.mixStep;
    }
    template <typename Engine>
    static double rate (const Engine& engine)
    {
        return engine.rate;
    }
    template <typename Engine>
    static double targetRate (const Engine& engine)
    {
        return engine.targetRate;
    }
    template <typename Engine>
    static double rateCoefficient (const Engine& engine)
    {
        return engine.rateCoefficient;
    }
    template <typename Engine>
    static auto tickCounter (const Engine& engine)
    {
        return engine.tickCounter;
    }
    /** Whether the engine may take the CPU's wider kernels at its next prepare (both give the same
        bits, which the tests compare). */
    template <typename Engine>
    static void allowWiderKernels (Engine& engine, bool allowed)
    {
        engine.widerKernelsAllowed = allowed;
    }

    // QuenbyProcessor
    template <typename Processor>
    static const auto& engine (const Processor& processor)
    {
        return processor.engine;
    }

    // QuenbyEditor
    template <typename Editor, typename... Arguments>
    static Editor* makeEditor (Arguments&&... arguments)
    {
        return new Editor (static_cast<Arguments&&> (arguments)...);
    }
    template <typename Editor>
    static auto& leverKnob (Editor& editor)
    {
        return editor.leverKnob;
    }
    template <typename Editor>
    static auto& footswitch (Editor& editor)
    {
        return editor.footswitch;
    }
    template <typename Editor>
    static const auto& brush (const Editor& editor)
    {
        return editor.brush;
    }
    template <typename Editor>
    static auto& bristleSpring (Editor& editor)
    {
        return editor.brush.spring;
    }
    template <typename Editor>
    static auto& animator (Editor& editor)
    {
        return editor.animator;
    }
    template <typename Editor>
    static bool isLampOn (const Editor& editor)
    {
        return editor.lampOn;
    }
};
