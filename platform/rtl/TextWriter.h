// TextWriter: a TWriter (Filer.h) that writes the text form of ObjectText.h itself.
#pragma once

#include "rtl/Filer.h"

#include <memory>
#include <optional>

// A TWriter that writes the text form itself: byte for byte the text ObjectBinaryToText makes of
// what TWriter stores for the same calls, without a binary form between, since a design session
// writes a form's text on every change. The text reaches the stream when the root object ends.
// What has no text form (see ObjectBinaryToText) is an EWriteError, as is a value where the
// stored form has none (a property name before an object's header, a value without a name, an
// end with nothing open), and what TWriter refuses (a name of more than 255 bytes, text that is
// no UTF-8).
class TTextWriter : public TWriter {
public:
    DECLARE_METACLASS(TTextWriter);

    explicit TTextWriter(TStream& Output);
    ~TTextWriter() override;

    // Room for a text of about that many bytes, such as the form's text before a change, so
    // that the text is built in one buffer.
    void Reserve(size_t Bytes) { FText.reserve(Bytes); }

    void WriteSignature() override;
    void WriteValue(TValueType Value) override;
    void WritePrefix(TFilerFlags Flags, Longint ChildPos) override;
    void WriteStr(const String& Value) override;
    void WriteInteger(Int64 Value) override;
    void WriteIdent(const String& Ident) override;
    void WriteString(const String& Value) override;
    void WriteFloat(Extended Value) override;
    void WriteSingle(Single Value) override;
    void WriteDate(Double Value) override;
    void WriteCurrency(Currency Value) override;
    void WriteBinary(const std::vector<Byte>& Data) override;
    void WriteSet(const std::vector<String>& Names) override;

private:
    struct TForm;
    // What the next call continues: an object's header, properties or children, a property's
    // value, a list, a collection or one of its items.
    enum class TPart { Header, Properties, Children, Value, List, Collection, Item };
    struct TOpen {
        TPart Part;
        int Level;
    };

    int StartValue();
    void EndValue();
    void EndList();
    [[noreturn]] void Misplaced(const char* What) const;

    String FText;
    std::unique_ptr<TForm> FForm;
    std::vector<TOpen> FOpen;
    bool FDone = false;
    // The header of the next object as it comes: flags, then class name, then name.
    TFilerFlags FFlags;
    Longint FChildPos = 0;
    String FClassName;
    bool FHaveClassName = false;
    // A collection item's index, written before the item's list.
    std::optional<Int64> FItemIndex;
};
