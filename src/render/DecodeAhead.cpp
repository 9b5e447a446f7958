/*
 * Decodes the listed start-up files on a worker thread while the main thread does GL work. Results
 * go into slots in a std::list, guarded by one mutex. take marks the matching slot, then waits on
 * the condition variable until that slot is done or the worker has finished. After each model, the
 * worker inserts slots for its material images right behind it, so they are decoded next. When
 * there is no worker or no matching slot, the public functions decode on the spot. The destructor
 * sets stopping and joins; the worker sees that flag only between files.
 */
#include "render/DecodeAhead.h"

#include <assimp/Importer.hpp>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace {

using Decoded = std::variant<std::monostate, DecodedImage, ImportedModel>;

class DecodeAhead {
public:
    explicit DecodeAhead(std::vector<StartupFile> files)
    {
        for (StartupFile& file : files)
            slots.push_back(Slot{std::move(file)});
        worker = std::thread([this] { run(); });
    }

    ~DecodeAhead()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        worker.join();
    }

    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Empty when the file is not among those still to be taken, or the thread stopped first.
    std::optional<Decoded> take(StartupFile::Kind kind, const std::string& path)
    {
        std::unique_lock lock(mutex);
        // Only untaken slots match. A path listed twice is served once per listing, and any later
        // request falls back to decoding on the spot.
        const auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& candidate) {
            return !candidate.taken && candidate.file.kind == kind && candidate.file.path == path;
        });
        if (slot == slots.end())
            return std::nullopt;
        slot->taken = true;
        // If the worker finished without reaching this slot (it was stopped), the slot is not done
        // and the caller decodes the file itself.
        decoded.wait(lock, [&] { return slot->done || finished; });
        if (!slot->done)
            return std::nullopt;
        return std::move(slot->result);
    }

private:
    struct Slot {
        StartupFile file;
        Decoded result{};
        bool done = false;
        bool taken = false;
    };

    void run()
    {
        // The list iterator stays valid while slots are inserted after it, so the walk continues
        // into newly added images.
        for (auto next = slots.begin();; ++next) {
            StartupFile file;
            {
                const std::lock_guard lock(mutex);
                if (stopping || next == slots.end()) {
                    finished = true;
                    decoded.notify_all();
                    return;
                }
                // The file is copied under the lock and decoded outside it, so take calls are not
                // blocked during a decode.
                file = next->file;
            }
            std::vector<std::string> materialImages;
            Decoded result = decode(file, materialImages);
            const std::lock_guard lock(mutex);
            next->result = std::move(result);
            next->done = true;
            // Right behind their model: the loader reads them while it builds that model.
            auto at = std::next(next);
            for (std::string& image : materialImages)
                slots.insert(at, Slot{{StartupFile::Kind::image, std::move(image)}});
            decoded.notify_all();
        }
    }

    static Decoded decode(const StartupFile& file, std::vector<std::string>& materialImages)
    {
        if (file.kind == StartupFile::Kind::image)
            return readImageFile(file.path);
        ImportedModel model = importModelFile(file.path);
        // A failed import adds no images, but its result is still stored, so the loader meets the
        // failure when it takes the model.
        if (model.scene)
            materialImages = materialTexturePaths(*model.scene);
        return model;
    }

    std::mutex mutex;
    std::condition_variable decoded;
    // A list, so that the slots the loader waits on stay where they are while the thread adds.
    std::list<Slot> slots;
    bool stopping = false;
    bool finished = false;
    std::thread worker;
};

std::unique_ptr<DecodeAhead> ahead;

template <typename Result>
std::optional<Result> takeAhead(StartupFile::Kind kind, const std::string& path)
{
    if (!ahead)
        return std::nullopt;
    std::optional<Decoded> taken = ahead->take(kind, path);
    if (!taken)
        return std::nullopt;
    // The slot's kind decides which alternative decode stored, and take matched on that kind, so
    // this get finds the type it asks for.
    return std::get<Result>(std::move(*taken));
}

}

void startDecodingAhead(std::vector<StartupFile> files)
{
    // Any earlier worker is joined first, and its untaken results are dropped.
    stopDecodingAhead();
    ahead = std::make_unique<DecodeAhead>(std::move(files));
}

DecodedImage takeDecodedImage(const std::string& path)
{
    if (std::optional<DecodedImage> image = takeAhead<DecodedImage>(StartupFile::Kind::image, path))
        return std::move(*image);
    return readImageFile(path);
}

ImportedModel takeImportedModel(const std::string& path)
{
    if (std::optional<ImportedModel> model = takeAhead<ImportedModel>(StartupFile::Kind::model, path))
        return std::move(*model);
    return importModelFile(path);
}

void stopDecodingAhead()
{
    ahead.reset();
}
