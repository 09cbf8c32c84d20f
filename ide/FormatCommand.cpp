#include "FormatCommand.h"

#include "Json.h"
#include "rtl/ObjectText.h"

#include <iostream>

namespace QunlyxIde {

std::vector<Byte> CanonicalForm(const String& FileName, const std::vector<Byte>& Content,
                                const std::vector<TClass>& Classes) {
    TMemoryStream probe(Content);
    const bool binary = IsBinaryForm(probe);
    std::vector<Byte> text = Content;
    if (binary) {
        try {
            text = ObjectBinaryToText(Content);
        } catch (const Exception& e) {
            RethrowForFile(e, FileName);
        }
    }
    const auto document = TFormDocument::Read(FileName, String(text.begin(), text.end()), Classes);
    const String canonical = document->Text();
    const std::vector<Byte> bytes(canonical.begin(), canonical.end());
    return binary ? ObjectTextToBinary(bytes) : bytes;
}

int FirstDifferingLine(const std::vector<Byte>& A, const std::vector<Byte>& B) {
    int line = 1;
    const size_t common = std::min(A.size(), B.size());
    for (size_t i = 0; i < common; ++i) {
        if (A[i] != B[i]) return line;
        if (A[i] == '\n') ++line;
    }
    return A.size() == B.size() ? 0 : line;
}

int FormatCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err, bool Json) {
    bool check = false;
    std::vector<String> files;
    for (const String& a : Args) {
        if (a == "--check") check = true;
        else if (a.rfind("--", 0) == 0) throw EUsageError("Unknown option " + a);
        else files.push_back(a);
    }
    if (files.empty()) throw EUsageError("usage: qunlyx-ide format FILE... [--check]");
    const std::vector<TClass> classes = Host.PaletteClasses();
    TJsonWriter json;
    json.BeginArray();
    int code = 0;
    for (const String& file : files) {
        json.BeginObject().Key("file").Value(file);
        try {
            TMemoryStream content;
            content.LoadFromFile(file);
            const std::vector<Byte> canonical = CanonicalForm(file, content.Bytes(), classes);
            TMemoryStream probe(content.Bytes());
            // A binary form's differences are told by the lines of its text form.
            int line = IsBinaryForm(probe) ? FirstDifferingLine(ObjectBinaryToText(content.Bytes()), ObjectBinaryToText(canonical))
                                           : FirstDifferingLine(content.Bytes(), canonical);
            if (line == 0 && content.Bytes() != canonical) line = 1;
            if (line == 0) {
                json.Key("canonical").Value(true);
            } else if (check) {
                code = 1;
                json.Key("canonical").Value(false).Key("line").Value(static_cast<Int64>(line));
                if (!Json) Out << file << ", line " << line << ": not in the canonical form\n";
            } else {
                TMemoryStream(canonical).SaveToFile(file);
                json.Key("canonical").Value(false).Key("formatted").Value(true).Key("line").Value(static_cast<Int64>(line));
                if (!Json) Out << "Formatted " << file << " (from line " << line << ")\n";
            }
        } catch (const Exception& e) {
            code = 1;
            json.Key("error").Value(e.Message());
            Err << "qunlyx-ide: " << e.ClassName() << ": " << e.Message() << '\n';
        }
        json.EndObject();
    }
    json.EndArray();
    if (Json) Out << json.Text() << '\n';
    return code;
}

} // namespace QunlyxIde
