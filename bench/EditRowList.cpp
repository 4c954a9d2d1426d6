// The editors' name list (EditRowList) over 1,000 names, as the localisation
// editor holds them, on the real render device in an offscreen 1024 x 768
// window with the editor's fonts: a keystroke in the selected row (the row
// takes the key, the typed text is committed to the names and every row is
// rebuilt), and the drawing of four such lists (the localisation editor
// shows four), without the present. Reported besides the time per
// keystroke or frame: "per_row", that time over the rows concerned (1,000
// for a keystroke, 4,000 for a frame of four lists).

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "editors/EditRowList.h"
#include "hiddenobject/ISpyField.h"
#include "resources/ResourceManager.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kListNames = 1000;
constexpr int kListsShown = 4;

std::optional<OffscreenDevice> editorStage;

bool OpenEditorStage(benchmark::State& state)
{
    if (editorStage)
        return editorStage->IsOpen();
    editorStage.emplace(state);
    if (editorStage->IsOpen()) {
        InFolder inFolder(BenchDataFolder());
        Core::resourceManager.LoadResourceFile("ISpyResources.xml");
        Core::resourceManager.UploadGroup("Editor");
        ISpyField::FillEditBoxTemplate();
    }
    return editorStage->IsOpen();
}

std::vector<std::string> ListNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kListNames; ++i)
        names.push_back("Name" + std::to_string(i));
    return names;
}

// A list of the names with its middle row selected and being edited.
std::unique_ptr<EditRowList> EditedList(std::vector<std::string>& names, int index)
{
    auto list = std::make_unique<EditRowList>("Texts", IPoint(20 + 250 * index, 700), Color::FromRGB(130, 130, 130),
                                              nullptr, 30, 200, true);
    list->BindNames(&names);
    list->AcceptMessage(Message("SetActive", "", kListNames / 2));
    list->AcceptMessage(Message("Activate", list->activationName));
    list->rows[std::size_t(kListNames / 2)].SetEditing(true);
    Core::messageManager.ClearAll();
    return list;
}

void PerRow(benchmark::State& state, int rows)
{
    state.counters["per_row"] = benchmark::Counter(double(rows) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Typing and deleting by turns keeps the row's text short.
void EditRowListKeystroke(benchmark::State& state)
{
    if (!OpenEditorStage(state))
        return;
    std::vector<std::string> names = ListNames();
    std::unique_ptr<EditRowList> list = EditedList(names, 0);
    const Message typed("KeyPress", "97"), erased("KeyPress", "8");
    bool type = true;
    for (auto _ : state) {
        list->AcceptMessage(type ? typed : erased);
        type = !type;
        // The list puts every message it handles on the queue, which the
        // screen empties once a frame.
        Core::messageManager.ClearAll();
    }
    PerRow(state, kListNames);
}

void EditRowListDraw(benchmark::State& state)
{
    if (!OpenEditorStage(state))
        return;
    std::vector<std::vector<std::string>> names(kListsShown, ListNames());
    std::vector<std::unique_ptr<EditRowList>> lists;
    for (int i = 0; i < kListsShown; ++i)
        lists.push_back(EditedList(names[std::size_t(i)], i));
    for (auto _ : state) {
        editorStage->BeginFrame();
        for (const auto& list : lists)
            list->Draw();
        editorStage->EndFrame();
    }
    PerRow(state, kListNames * kListsShown);
}

}  // namespace

BENCHMARK(EditRowListKeystroke)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(2.0));
BENCHMARK(EditRowListDraw)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(2.0));

// As QUILLAR_BENCHMARK_MAIN (BenchMain.h), closing the stage at the end.
int main(int argc, char** argv)
{
    const int exitCode = RunBenchmarks(argc, argv);
    editorStage.reset();
    return exitCode;
}
