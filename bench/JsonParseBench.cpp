// Parsing the shipped data files: the host's document reader against a general
// JSON library's tree, each parse followed by freeing what it made (start-up
// frees every document once its objects are built). The argument picks the
// file: 0 the boot scene, 1 the largest mesh, 2 every data file of the assets. Last, reading
// the data files from disk as the loaders do.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/data/DataFiles.h"
#include "host/data/JsonDoc.h"

namespace {

std::vector<std::string> Texts(int which) {
    const std::filesystem::path root = host::AssetsRoot();
    std::vector<std::filesystem::path> files;
    if (which == 0) {
        files = {root / "scenes/Boot.json"};
    } else if (which == 1) {
        files = {root / "meshes/SpikeBall.json"};
    } else {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
        }
    }
    std::vector<std::string> texts;
    for (const auto& file : files) {
        std::string text, error;
        if (host::DataFiles::ReadTextFile(file, text, error))
            texts.push_back(std::move(text));
    }
    return texts;
}

template <typename Parse>
void Run(benchmark::State& state, Parse parse) {
    const std::vector<std::string> texts = Texts(static_cast<int>(state.range(0)));
    if (texts.empty()) {
        state.SkipWithError("no data files found");
        return;
    }
    size_t bytes = 0;
    for (const std::string& t : texts)
        bytes += t.size();
    for (auto _ : state) {
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(parse(t));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ParseDataFile_Document(benchmark::State& state) {
    Run(state, [](const std::string& text) {
        host::JsonDocument doc;
        std::string error;
        return doc.Parse(text, host::DataFiles::kMaxJsonDepth, error);
    });
}
BENCHMARK(BM_ParseDataFile_Document)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ParseDataFile_LibraryTree(benchmark::State& state) {
    Run(state, [](const std::string& text) {
        const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
        return !tree.is_discarded();
    });
}
BENCHMARK(BM_ParseDataFile_LibraryTree)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Reading and parsing every data file as the loaders do: by its whole path (argument 0) or
// by its label under the assets root, opened relative to the root folder held open (1).
void BM_ReadDataFiles(benchmark::State& state) {
    const std::filesystem::path root = host::AssetsRoot();
    std::vector<std::string> labels;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            labels.push_back(entry.path().lexically_relative(root).string());
    }
    if (labels.empty()) {
        state.SkipWithError("no data files found");
        return;
    }
    const bool underRoot = state.range(0) == 1;
    for (auto _ : state) {
        for (const std::string& label : labels) {
            host::JsonDocument doc;
            std::string error;
            benchmark::DoNotOptimize(underRoot
                                         ? host::DataFiles::ReadAssetsJsonFile(label, doc, error)
                                         : host::DataFiles::ReadJsonFile(root / label, doc, error));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * labels.size()));
}
BENCHMARK(BM_ReadDataFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
