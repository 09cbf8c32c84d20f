#include "BigForms.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace QunlyxBench {

TScratchFolder::TScratchFolder() {
    char pattern[] = "/tmp/qunlyx-bench-forms-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    FPath = pattern;
}

TScratchFolder::~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

std::string BigFormComponent(int k) { return "Edit" + std::to_string(k); }

std::string WriteBigForm(const TScratchFolder& folder, int components) {
    const std::string path = folder.File("Big" + std::to_string(components) + ".dfm");
    std::ofstream out(path, std::ios::binary);
    // 40 columns of 120 x 24 pixel cells: a form as wide as a screen, as tall as it must be.
    constexpr int Columns = 40;
    const int rows = (components + Columns - 1) / Columns;
    out << "object BigForm: TForm\n"
           "  Left = 0\n"
           "  Top = 0\n"
           "  Caption = 'Big form'\n"
        << "  ClientHeight = " << rows * 24 + 8 << "\n"
        << "  ClientWidth = " << Columns * 120 + 8 << "\n"
        << "  Color = clBtnFace\n"
           "  Font.Charset = DEFAULT_CHARSET\n"
           "  Font.Color = clWindowText\n"
           "  Font.Height = -11\n"
           "  Font.Name = 'MS Sans Serif'\n"
           "  Font.Style = []\n"
           "  OldCreateOrder = False\n"
           "  PixelsPerInch = 96\n"
           "  TextHeight = 13\n";
    for (int k = 1; k <= components; ++k) {
        const int cell = k - 1;
        out << "  object " << BigFormComponent(k) << ": TQUNCurrEdit\n"
            << "    Left = " << 8 + (cell % Columns) * 120 << "\n"
            << "    Top = " << 8 + (cell / Columns) * 24 << "\n"
            << "    Width = 113\n"
               "    Height = 21\n"
            << "    TabOrder = " << cell << "\n"
            << "    Value = " << k * 25 << "\n"
               "    MinValue = 0\n"
               "    MaxValue = 0\n"
            << "  end\n";
    }
    out << "end\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace QunlyxBench
