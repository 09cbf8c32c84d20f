// A form is converted at build time and read every time a dialog opens: a form of a few
// hundred properties should convert and read in well under a millisecond.
#include "rtl/Filer.h"
#include "rtl/ObjectText.h"

#include <benchmark/benchmark.h>

namespace {

// A text form of the size of a busy dialog: 40 components with a dozen values each.
String BusyFormText() {
    String text = "object Form: TComponent\n";
    for (int i = 0; i < 40; ++i) {
        text += "  object Item" + std::to_string(i) + ": TComponent\n";
        text += "    Left = " + std::to_string(i * 8) + "\n    Top = 100000\n    Width = 1.5\n";
        text += "    Caption = 'Show Thousands Separators?'#13#10'and more'\n";
        text += "    Hint = 'Display Thousands Separators in Object Inspector for Currency Types, every one of them'\n";
        text += "    Font.Style = [fsBold, fsItalic]\n    Color = clBtnFace\n    Visible = False\n";
        text += "    Data = {000102030405060708090A0B0C0D0E0F}\n    OnClick = ItemClick\n";
        text += "  end\n";
    }
    return text + "end\n";
}

void BM_ObjectTextToBinary(benchmark::State& state) {
    const String text = BusyFormText();
    for (auto _ : state) {
        TMemoryStream in(std::vector<Byte>(text.begin(), text.end()));
        TMemoryStream out;
        ObjectTextToBinary(in, out);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
}
BENCHMARK(BM_ObjectTextToBinary);

void BM_ObjectBinaryToText(benchmark::State& state) {
    const String text = BusyFormText();
    TMemoryStream source(std::vector<Byte>(text.begin(), text.end()));
    TMemoryStream binary;
    ObjectTextToBinary(source, binary);
    for (auto _ : state) {
        TMemoryStream in(binary.Bytes());
        TMemoryStream out;
        ObjectBinaryToText(in, out);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
}
BENCHMARK(BM_ObjectBinaryToText);

// Reading creates the components and sets their published properties.
void BM_ReadRootComponent(benchmark::State& state) {
    String text = "object Form: TComponent\n";
    for (int i = 0; i < 40; ++i) text += "  object TComponent\n    Tag = " + std::to_string(i * 1000) + "\n  end\n";
    text += "end\n";
    TMemoryStream source(std::vector<Byte>(text.begin(), text.end()));
    TMemoryStream binary;
    ObjectTextToBinary(source, binary);
    RegisterClass(&TComponent::Class());
    for (auto _ : state) {
        TComponent root(nullptr);
        TMemoryStream in(binary.Bytes());
        ReadRootComponent(in, &root);
        benchmark::DoNotOptimize(root.ComponentCount());
    }
    UnRegisterClass(&TComponent::Class());
}
BENCHMARK(BM_ReadRootComponent);

} // namespace
