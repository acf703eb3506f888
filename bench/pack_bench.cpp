// A pack of 1,000 ordinary levels (a few pairs of blocks among some walls and stones, limits of
// 3 to 8, like the example pack's): reading the file alone, then opening it in the editor until
// the Level Pack window has drawn its rows, and checking every level in the background with its
// traps; New Level and Duplicate Level on a pack of 100,000.
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "movelimit.h"
#include "pack.h"
#include "pack_checker.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_table.h"
#include "pack_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace quorvix;

constexpr int kLevels = 1000;

std::string packText() {
    std::mt19937 rng(14);
    // The constants after each name are inclusive bounds, so few gives 0 to 4 walls, then again 0
    // to 4 stones, and pairs gives 1 to 3 pairs. The fixed rng seed makes every run build the same
    // text.
    std::uniform_int_distribution<int> cell(0, Board::kCells - 1), limit(3, 8), pairs(1, 3),
        few(0, 4), kind(0, 2);
    std::string text = "; a bench pack\r\n\r\n";
    for (int n = 0; n < kLevels; ++n) {
        Level level;
        // Tens and units of n split the name, so level 123 becomes "Level12_3" and the 1,000
        // captions all differ.
        level.caption = "Level" + std::to_string(n / 10) + "_" + std::to_string(n % 10);
        // Cells are drawn without looking at what they hold, so a later tile may replace an
        // earlier one. The drawn numbers are upper bounds on what the finished board shows.
        for (int i = few(rng); i > 0; --i)
            level.board.set(cell(rng), Wall);
        for (int i = few(rng); i > 0; --i)
            level.board.set(cell(rng), Stone);
        for (int p = pairs(rng); p > 0; --p) {
            // One kind is drawn per pair and used for both cells, so a pair is never made of
            // unlike blocks.
            const auto block = static_cast<TileCode>(BlockA + kind(rng));
            level.board.set(cell(rng), block);
            level.board.set(cell(rng), block);
        }
        level.moveLimit = std::to_string(limit(rng));
        level.password = "GKMW";
        text += formatListing(level) + "\r\n\r\n";
    }
    return text;
}

// The members are initialised in this order, and path needs dir to exist already. The directory
// and the file in it last as long as the object does.
struct PackFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.asm"));
    std::string text = packText();
    PackFile() {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            throw std::runtime_error("cannot write the bench pack");
    }
};

// Built on the first call and shared by the benchmarks, so the file is written once, and not at
// all when only other benchmarks are selected and nothing asks for it.
PackFile& pack() {
    static PackFile file;
    return file;
}

void BM_ReadPack(benchmark::State& state) {
    const std::string& text = pack().text;
    for (auto _ : state) {
        // Parses the text already in memory, so no disk access is timed here.
        PackReadResult read = readPack(text);
        benchmark::DoNotOptimize(read.pack.entries.data());
    }
    state.SetLabel(std::to_string(kLevels) + " levels");
}
BENCHMARK(BM_ReadPack)->Unit(benchmark::kMillisecond);

// From Open to the list drawn: the file read and parsed, the window shown and its visible rows
// painted, thumbnails included.
void BM_OpenPackAndShowList(benchmark::State& state) {
    for (auto _ : state) {
        EditorFixture editor;
        editor.start<testing::FakeHost>();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        if (!editor->packs()->openFile(pack().path))
            state.SkipWithError("the pack did not open");
        QCoreApplication::processEvents();
        const QPixmap drawn = editor.packWindow()->list()->viewport()->grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_OpenPackAndShowList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From Open until every row has its check result and its traps counted; "checked_ms" says
// when the last check result came, before the last traps.
void BM_CheckAll(benchmark::State& state) {
    int threads = 0;
    double checkedMs = 0;
    for (auto _ : state) {
        EditorFixture editor;
        editor.start<testing::FakeHost>();
        QElapsedTimer clock;
        clock.start();
        if (!editor->packs()->openFile(pack().path))
            state.SkipWithError("the pack did not open");
        PackWindow* window = editor.packWindow();
        const PackDocument& doc = *editor->document();
        auto answered = [&](bool traps) {
            for (int i = 0; i < doc.count(); ++i) {
                const PackChecker::Verdict* verdict = window->checker()->verdict(
                    doc.level(i).board, moveLimitRoundedDown(doc.level(i).moveLimit));
                if (!verdict || (traps && verdict->trapsState == PackChecker::TrapsState::Pending))
                    return false;
            }
            return true;
        };
        checkedMs = 0;
        while (!answered(true)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (checkedMs == 0 && answered(false))
                checkedMs = double(clock.nsecsElapsed()) / 1e6;
            if (clock.elapsed() > 120000) {
                state.SkipWithError("checks did not finish within two minutes");
                break;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        threads = window->checker()->threads();
    }
    state.counters["checked_ms"] = checkedMs;
    state.SetLabel(std::to_string(threads) + " threads");
}
// A pack document of 100,000 levels captioned Level0 .. Level99999, the first current: one New
// Level or Duplicate Level (each finds the next free caption past every Level<n>) and its undo.
PackDocument& bigDocument() {
    static PackDocument* document = [] {
        std::string text;
        Level level{"", Board{}, "4", "GKMW"};
        level.board.set(0, BlockA);
        level.board.set(63, BlockA);
        for (int n = 0; n < 100000; ++n) {
            level.caption = "Level" + std::to_string(n);
            text += formatListing(level) + "\r\n\r\n";
        }
        auto* made = new PackDocument(Level{});
        QString error;
        if (!made->openText(QByteArray::fromStdString(text), QStringLiteral("big.asm"), &error))
            throw std::runtime_error("cannot read the big pack");
        return made;
    }();
    return *document;
}

void BM_NewLevelOnABigPack(benchmark::State& state) {
    PackDocument& document = bigDocument();
    for (auto _ : state) {
        document.newLevel();
        document.undoStack()->undo();
    }
    document.undoStack()->clear();
}
BENCHMARK(BM_NewLevelOnABigPack)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_DuplicateLevelOnABigPack(benchmark::State& state) {
    PackDocument& document = bigDocument();
    for (auto _ : state) {
        document.duplicateLevel();
        document.undoStack()->undo();
    }
    document.undoStack()->clear();
}
// No caption to find: what the edit itself costs.
void BM_MoveLevelOnABigPack(benchmark::State& state) {
    PackDocument& document = bigDocument();
    for (auto _ : state) {
        document.moveLevel(0, 1);
        document.undoStack()->undo();
    }
    document.undoStack()->clear();
}
BENCHMARK(BM_MoveLevelOnABigPack)->Unit(benchmark::kMillisecond)->Repetitions(5);

BENCHMARK(BM_DuplicateLevelOnABigPack)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

BENCHMARK(BM_CheckAll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sends the QStandardPaths locations to test directories, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
