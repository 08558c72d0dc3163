#pragma once

#include <cstddef>
#include <string>

namespace ui {

// Numbered as on the phone platform.
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
    Twitter = 9,
    WebSearch = 10,
};
enum class ReturnKeyType {
    Default = 0,
    Go = 1,
    Google = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    Yahoo = 8,
    Done = 9,
    EmergencyCall = 10,
};
enum class KeyboardAppearance { Default = 0, Dark = 1, Light = 2 };
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };

// A range of text in UTF-16 code units, as the delegates see it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// What the keyboard types into: the first responder when it takes text. Each key goes through
// the input's delegate as a finger on the keyboard would.
class TextInput {
  public:
    virtual ~TextInput() = default;
    // One key (a character, or a word an input method commits); false when refused.
    virtual bool insertText(const std::string& text) = 0;
    // The delete key: the selection, or the character before the caret.
    virtual bool deleteBackward() = 0;
    // The return key.
    virtual void returnKeyPressed() = 0;
    virtual bool hasText() const = 0;
    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const = 0;
};

// Text with a caret or selection, edited in UTF-16 ranges without ever splitting a character.
class EditableText {
  public:
    const std::string& text() const { return text_; }
    // Replaces the text and puts the caret at its end.
    void setText(std::string text);
    std::size_t length16() const;
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    // The range clamped to the text.
    TextRange clamp(TextRange range) const;
    // What the delete key removes: the selection, or the character before the caret (both
    // halves of a pair); empty at the start.
    TextRange deletionRange() const;
    // Replaces the range and puts the caret after the replacement.
    void replace(TextRange range, const std::string& replacement);

  private:
    std::string text_;
    TextRange selection_;
};

}  // namespace ui
