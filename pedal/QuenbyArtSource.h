#pragma once

#include "kt/art/ArtSource.h"

/** The art embedded in the plug-in (its manifest, the kit's manifests and every image), as the
    record the kit's art store reads. Every call names the same resource table, so all editors of
    the process share one store. */
kt::ArtSource quenbyArtSource();
