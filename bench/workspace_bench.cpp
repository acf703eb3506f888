// The editor's start with its menu bar against the editor window alone, made and drawn as the
// program started before the menu bar; and a zoom change with all three windows open, until
// each is drawn again at the new size.
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "listing.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_window.h"
#include "zoom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quorvix;

// Shown and drawn: the picture the window system would get.
void draw(QWidget* window) {
    window->show();
    const QPixmap drawn = window->grab();
    benchmark::DoNotOptimize(drawn.cacheKey());
}

// The document, its file session and the editor window, shown: the program's start before the
// menu bar, zoom and recent files came.
void BM_EditorStartWindowAlone(benchmark::State& state) {
    testing::FakeHost host;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            PackDocument document(Level{"Level1_0", Board{}, "4", "GKMW"});
            PackSession packs(document, host);
            Form1 editor(host, document, packs);
            draw(&editor);
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        }
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EditorStartWindowAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The whole workspace as the program starts it now: the menus, the zoom and recent files too.
void BM_EditorStartWithMenuBar(benchmark::State& state) {
    for (auto _ : state) {
        EditorFixture editor;
        QElapsedTimer clock;
        clock.start();
        editor.restart<testing::FakeHost>(); // with the settings a run left, as the program
        draw(editor.get());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        editor.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EditorStartWithMenuBar)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// One step of the zoom (1 -> 2, 2 -> 3, ...) with the editor, the test window and a pack of 50
// in the pack window open, until all three are drawn at the new size.
void BM_ZoomChange(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifty.asm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        state.SkipWithError("no pack file");
    for (int i = 0; i < 50; ++i)
        file.write(QByteArray::fromStdString(
            formatListing({"Level" + std::to_string(i), Board{}, "4", "GKMW"}) + "\r\n\r\n"));
    file.close();
    EditorFixture editor;
    editor.start<testing::FakeHost>();
    editor->packs()->openFile(path);
    editor.workspace().showTestWindow();
    Zoom& zoom = editor.workspace().zoom();
    int step = 0;
    for (auto _ : state) {
        const int factor = 1 + (++step % Zoom::kLargest);
        QElapsedTimer clock;
        clock.start();
        zoom.setFactor(factor);
        for (QWidget* w :
             {static_cast<QWidget*>(editor.get()), static_cast<QWidget*>(editor.testWindow()),
              static_cast<QWidget*>(editor.packWindow())})
            draw(w);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ZoomChange)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
