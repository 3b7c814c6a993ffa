// What the WebAssembly module exports: one chorus per module instance, driven by plain numbers.
// Each worklet and each offline render instantiates the module anew, so each has its own.

#include "WebChorus.h"

#include <new>

namespace
{
// Built in place on first use, so the module needs no start-up code of its own to run.
alignas (WebChorus) unsigned char storage[sizeof (WebChorus)];
WebChorus* chorus = nullptr;

WebChorus& theChorus()
{
    if (chorus == nullptr)
        chorus = new (storage) WebChorus();

    return *chorus;
}
} // namespace

extern "C"
{
    __attribute__ ((export_name ("quenby_prepare"))) int quenby_prepare (double sampleRate, float rate,
                                                                         int on)
    {
        return theChorus().prepare (sampleRate, rate, on != 0) ? 1 : 0;
    }

    __attribute__ ((export_name ("quenby_process"))) void quenby_process (int numChannels, int numSamples,
                                                                          float rate, int on)
    {
        theChorus().process (numChannels, numSamples, rate, on != 0);
    }

    __attribute__ ((export_name ("quenby_channel"))) float* quenby_channel (int index)
    {
        return theChorus().channel (index);
    }

    __attribute__ ((export_name ("quenby_max_block_size"))) int quenby_max_block_size()
    {
        return WebChorus::maxBlockSize;
    }
}
