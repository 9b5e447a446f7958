#pragma once

// Time spent in the libraries that load the game's assets at start-up, measured by interposing
// their entry points in this executable: model import, font rasterising, sound decoding.
struct LibraryCosts {
    double modelImportSeconds = 0.0; // Assimp's ReadFile
    double fontSeconds = 0.0;        // FreeType: opening the face and rasterising the glyphs
    double soundDecodeSeconds = 0.0; // SDL_mixer decoding each MP3 into samples
    int modelsImported = 0;
    int soundsDecoded = 0;
};

const LibraryCosts& libraryCosts();
