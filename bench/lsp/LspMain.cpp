// qunlyx-bench-lsp: the language server's work in a warm process, measured where the server
// does it, each sample on its own line.
//
//   qunlyx-bench-lsp diagnostics FILE N   N times: a one-character change of the open document
//                                         (the store's incremental change, then its diagnostics),
//                                         the wall seconds of each
//   qunlyx-bench-lsp keyname N            N pairs "ours base": completion of a KeyName value
//                                         (419 zones) in a warm document, and the time-zone
//                                         editor's GetValues into a plain callback, CPU seconds
//   qunlyx-bench-lsp keyname-defaults N   the same for a client that takes the list's default
//                                         edit range (itemDefaults.editRange)
#include "Host.h"
#include "PackageManager.h"
#include "lsp/Completion.h"
#include "lsp/Diagnostics.h"
#include "lsp/DocumentStore.h"
#include "lsp/FormModel.h"
#include "lsp/FormOutline.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

using namespace QunlyxLsp;

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Diagnostics(THost& host, const String& file, int samples) {
    std::ifstream in(file);
    const String text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The digit of a Value in the middle of the form, which a change keeps a valid value.
    const size_t at = text.find("Value = ", text.size() / 2) + 8;
    if (at < 8) throw std::runtime_error(file + " has no Value in its second half");
    TDocumentStore store;
    const String uri = "file://" + file;
    store.Open(uri, 1, text);
    // The server has checked the document once when it opened.
    QunlyxIde::TFormCheckCache checks;
    Diagnose(host, file, store.Get(uri).Text, &checks);
    const QunlyxLsp::TPosition where = store.Get(uri).Text.Position(at);
    for (int i = 0; i < samples; ++i) {
        const double start = WallSeconds();
        store.Change(uri, i + 2, {{QunlyxLsp::TRange{where, {where.Line, where.Character + 1}}, i % 2 ? "1" : "2"}});
        const auto found = Diagnose(host, file, store.Get(uri).Text, &checks);
        const double took = WallSeconds() - start;
        if (!found.empty()) throw std::runtime_error("the edited form has a problem: " + found.front().Message);
        std::printf("%.9f\n", took);
    }
    return 0;
}

int KeyName(THost& host, int samples, bool itemDefaults) {
    const TText text("object Form1: TForm1\n  object Office: TQUNTZComboBox\n    KeyName = 'Australia/Sydney'\n  end\nend\n");
    const TFormOutline outline(text);
    TFormModel model(host, "/tmp/Zones.dfm", text);
    // The baseline's editor, made as the Object Inspector makes it for the same component.
    TComponent* office = model.Component(*outline.Find("Office"));
    std::unique_ptr<TPropertyEditor> editor;
    GetComponentProperties({office}, model.DesignerOf(office), [&](std::unique_ptr<TPropertyEditor> e) {
        if (SameText(e->GetName(), "KeyName")) editor = std::move(e);
    });
    if (!editor) throw std::runtime_error("TQUNTZComboBox has no KeyName editor");
    const QunlyxLsp::TPosition position{2, 14};
    const bool defaults = itemDefaults;
    // The server's list of written items, as warm as the editor's list of zones.
    TValueItems written;
    if (nlohmann::json::parse(Complete(host, model, written, text, outline, position, defaults))["items"].size() != 419)
        throw std::runtime_error("not 419 zones");
    constexpr int Calls = 200;
    for (int i = 0; i < samples; ++i) {
        double start = CpuSeconds();
        size_t answered = 0;
        for (int k = 0; k < Calls; ++k) answered += Complete(host, model, written, text, outline, position, defaults).size();
        const double ours = CpuSeconds() - start;
        start = CpuSeconds();
        size_t names = 0;
        for (int k = 0; k < Calls; ++k) {
            std::vector<String> values;
            editor->GetValues([&values](const String& s) { values.push_back(s); });
            names += values.size();
        }
        const double base = CpuSeconds() - start;
        if (answered == 0 || names != 419u * Calls) throw std::runtime_error("completion or GetValues answered nothing");
        std::printf("%.9f %.9f\n", ours / Calls, base / Calls);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const String what = argc > 1 ? argv[1] : "";
        THost host(QunlyxIde::DefaultPackageDir());
        for (const String& name : QunlyxIde::DefaultDesignPackages()) host.Packages().Load(name);
        if (what == "diagnostics" && argc == 4) return Diagnostics(host, argv[2], std::atoi(argv[3]));
        if (what == "keyname" && argc == 3) return KeyName(host, std::atoi(argv[2]), false);
        if (what == "keyname-defaults" && argc == 3) return KeyName(host, std::atoi(argv[2]), true);
        std::fprintf(stderr, "usage: qunlyx-bench-lsp diagnostics FILE N | keyname N | keyname-defaults N\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qunlyx-bench-lsp: %s\n", e.what());
        return 1;
    }
}
