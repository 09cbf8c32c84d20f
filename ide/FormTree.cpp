#include "FormTree.h"

#include "FormDocument.h"
#include "rtl/ObjectText.h"

namespace QunlyxIde {

namespace {

class TTreeReader {
public:
    TTreeReader(TMemoryStream& Binary, const std::vector<int>& Lines) : FBinary(Binary), FReader(Binary), FLines(Lines) {}

    TStoredObject Root() {
        FReader.ReadSignature();
        TStoredObject root = Object();
        FReader.CheckEndOfForm();
        return root;
    }

private:
    int NextLine() { return FNext < FLines.size() ? FLines[FNext++] : 0; }

    std::vector<Byte> BytesFrom(Int64 start) {
        const std::vector<Byte>& bytes = FBinary.Bytes();
        return {bytes.begin() + start, bytes.begin() + FReader.Position()};
    }

    TStoredObject Object() {
        TStoredObject object;
        object.Line = NextLine();
        const Int64 start = FReader.Position();
        Longint childPos;
        FReader.ReadPrefix(object.Flags, childPos);
        object.Prefix = BytesFrom(start);
        object.ClassName = FReader.ReadStr();
        object.Name = FReader.ReadStr();
        while (!FReader.EndOfList()) {
            TStoredProperty prop;
            prop.Line = NextLine();
            prop.Name = FReader.ReadStr();
            const Int64 at = FReader.Position();
            prop.Type = FReader.NextValue();
            if (prop.Type == vaIdent) prop.Ident = FReader.ReadIdent();
            else SkipFormValue(FReader);
            prop.Value = BytesFrom(at);
            object.Properties.push_back(std::move(prop));
        }
        FReader.ReadListEnd();
        while (!FReader.EndOfList()) object.Children.push_back(Object());
        FReader.ReadListEnd();
        return object;
    }

    TMemoryStream& FBinary;
    TReader FReader;
    const std::vector<int>& FLines;
    size_t FNext = 0;
};

void PutShortString(std::vector<Byte>& out, const String& s) {
    if (s.size() > 255) throw EWriteError("The name " + QuotedStr(s.substr(0, 32) + "...") + " is longer than 255 bytes");
    out.push_back(static_cast<Byte>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void PutObject(std::vector<Byte>& out, const TStoredObject& object, bool children) {
    out.insert(out.end(), object.Prefix.begin(), object.Prefix.end());
    PutShortString(out, object.ClassName);
    PutShortString(out, object.Name);
    for (const TStoredProperty& prop : object.Properties) {
        PutShortString(out, prop.Name);
        out.insert(out.end(), prop.Value.begin(), prop.Value.end());
    }
    out.push_back(vaNull);
    if (children)
        for (const TStoredObject& child : object.Children) PutObject(out, child, true);
    out.push_back(vaNull);
}

} // namespace

TStoredObject ReadFormTree(TMemoryStream& Binary, const std::vector<int>& Lines) {
    Binary.SetPosition(0);
    return TTreeReader(Binary, Lines).Root();
}

std::vector<Byte> WriteFormTree(const TStoredObject& Root) {
    std::vector<Byte> out = {'T', 'P', 'F', '0'};
    PutObject(out, Root, true);
    return out;
}

std::vector<Byte> WriteFormObject(const TStoredObject& Object) {
    std::vector<Byte> out = {'T', 'P', 'F', '0'};
    PutObject(out, Object, false);
    return out;
}

TStoredObject FormTreeOf(const TFormDocument& Document) {
    TMemoryStream binary(Document.Binary());
    return ReadFormTree(binary);
}

String FormTreeText(const TStoredObject& Root) {
    const std::vector<Byte> text = ObjectBinaryToText(WriteFormTree(Root));
    return String(text.begin(), text.end());
}

} // namespace QunlyxIde
