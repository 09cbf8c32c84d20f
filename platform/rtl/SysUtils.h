// SysUtils: the class library's exceptions and small string routines.
//
// Every failure of the platform, of a runtime package or of a design package is an exception
// derived from Exception, whose Message says what was wrong and quotes the input. Nothing below
// the host catches; the host reports ClassName() and Message and carries on.
#pragma once

#include "rtl/System.h"

#include <exception>
#include <optional>

class Exception : public std::exception {
public:
    explicit Exception(String message) : FMessage(std::move(message)) {}

    const String& Message() const { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

    // The class name of the exception object, as the IDE shows it ("EConvertError").
    String ClassName() const;

private:
    String FMessage;
};

class EAbort : public Exception { public: using Exception::Exception; };
class EConvertError : public Exception { public: using Exception::Exception; };
class EInvalidCast : public Exception { public: using Exception::Exception; };
class EInvalidOperation : public Exception { public: using Exception::Exception; };
class EAbstractError : public Exception { public: using Exception::Exception; };
class ERangeError : public Exception { public: using Exception::Exception; };
class EOverflow : public Exception { public: using Exception::Exception; };
class EInOutError : public Exception { public: using Exception::Exception; };
class EListError : public Exception { public: using Exception::Exception; };
class EStringListError : public Exception { public: using Exception::Exception; };
class EComponentError : public Exception { public: using Exception::Exception; };
class EPropertyError : public Exception { public: using Exception::Exception; };
class ERegistryException : public Exception { public: using Exception::Exception; };
class EPackageError : public Exception { public: using Exception::Exception; };
class EFilerError : public Exception { public: using Exception::Exception; };
class EReadError : public EFilerError { public: using EFilerError::EFilerError; };
class EWriteError : public EFilerError { public: using EFilerError::EFilerError; };
class EClassNotFound : public EFilerError { public: using EFilerError::EFilerError; };
class EResNotFound : public Exception { public: using Exception::Exception; };

// Text in single quotes, as the class library's messages quote the input: 'abc'.
String QuotedStr(const String& s);

String IntToStr(Int64 value);
// Whole numbers as the class library reads them: an optional sign, then decimal digits, or
// hexadecimal ones after '$' or "0x" ("$FF", "-$10", "0x1F"). Hexadecimal digits are the bit
// pattern of the type ($FFFFFFFF is -1 for StrToInt, $FFFFFFFFFFFFFFFF for StrToInt64); after a
// minus they are a magnitude. No blanks around the number; anything else is an EConvertError
// that quotes s.
Int64 StrToInt64(const String& s);
Longint StrToInt(const String& s);
// The same, false where those raise.
bool TryStrToInt64(const String& s, Int64& value);
bool TryStrToInt(const String& s, Longint& value);

// ASCII case folding, as the class library's identifiers compare.
String UpperCase(const String& s);
String LowerCase(const String& s);
bool SameText(const String& a, const String& b);
// Whether s is a Pascal identifier: a letter or underscore, then letters, digits, underscores.
bool IsValidIdent(const String& s);
String Trim(const String& s);
// Appends the UTF-8 form of the code point (which the caller has checked is one).
void AppendUtf8(String& out, std::uint32_t codePoint);
// The offset of the first byte of s that is not part of a UTF-8 character; none when s is UTF-8.
std::optional<size_t> InvalidUtf8At(const String& s);
