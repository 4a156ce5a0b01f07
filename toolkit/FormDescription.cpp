// Form descriptions: a small indented text format, one property per line.
//
//   object FInfo: TFInfo             the form: its name and class
//     Caption = 'Info'               strings in single quotes, '' for a quote
//     ClientWidth = 530              whole numbers
//     BorderIcons = [biSystemMenu]   sets of names
//     Position = poScreenCenter      names (enumerations, colours, True/False)
//     OnShow = FormShow              events: the name of a registered handler
//     object BOk: TButton            a component, created in this order
//       Caption = '&OK'
//       Lines.Strings = (            lists of strings, one per line
//         'first line'
//       )
//     end
//   end
//
// Lines starting with # are comments. Every property name must be known for its
// kind of component, and every handler name registered: a typo in a description
// is an error with its line number, not a silently different form.
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "Forms.h"

namespace toolkit {
namespace {

struct Value {
    enum Kind { Number, String, Name, Set, List } kind = Number;
    long number = 0;
    std::string text;                // String or Name
    std::vector<std::string> items;  // Set (names) or List (strings)
};

[[noreturn]] void Fail(int line, const std::string& what) {
    throw FormDescriptionError("form description, line " + std::to_string(line) + ": " + what);
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A quoted string starting at s[0] == '\''; returns its text, sets `end` past it.
std::string ParseQuoted(const std::string& s, int line, std::size_t& end) {
    std::string out;
    std::size_t i = 1;
    for (;;) {
        if (i >= s.size()) Fail(line, "unterminated string");
        if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            end = i + 1;
            return out;
        }
        out += s[i++];
    }
}

bool IsName(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
    }
    return true;
}

Value ParseScalar(const std::string& text, int line) {
    Value v;
    if (!text.empty() && text[0] == '\'') {
        std::size_t end = 0;
        v.kind = Value::String;
        v.text = ParseQuoted(text, line, end);
        if (!Trim(text.substr(end)).empty()) Fail(line, "text after the string");
        return v;
    }
    if (!text.empty() && text[0] == '[') {
        if (text.back() != ']') Fail(line, "unterminated set");
        v.kind = Value::Set;
        std::stringstream items(text.substr(1, text.size() - 2));
        std::string item;
        while (std::getline(items, item, ',')) {
            item = Trim(item);
            if (item.empty()) continue;
            if (!IsName(item)) Fail(line, "not a name in a set: " + item);
            v.items.push_back(item);
        }
        return v;
    }
    if (IsName(text)) {
        v.kind = Value::Name;
        v.text = text;
        return v;
    }
    char* end = nullptr;
    v.number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') Fail(line, "not a value: " + text);
    v.kind = Value::Number;
    return v;
}

// One property assignment, ready to be applied to a component.
struct Assignment {
    int line;
    std::string name;
    Value value;
};

struct Object {
    int line = 0;
    std::string name;
    std::string kind;
    std::vector<Assignment> properties;
    std::vector<Object> children;
};

class Parser {
public:
    explicit Parser(const std::string& text) {
        std::stringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines_.push_back(line);
    }

    Object ParseRoot() {
        Object root;
        if (!NextLine() || !ParseObjectHeader(current_, root)) Fail(lineNumber_, "expected 'object Name: Kind'");
        ParseBody(root);
        if (NextLine()) Fail(lineNumber_, "text after the final 'end'");
        return root;
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    int lineNumber_ = 0;
    std::string current_;

    // Advances to the next line that is not blank or a comment.
    bool NextLine() {
        while (next_ < lines_.size()) {
            current_ = Trim(lines_[next_++]);
            lineNumber_ = static_cast<int>(next_);
            if (!current_.empty() && current_[0] != '#') return true;
        }
        return false;
    }

    bool ParseObjectHeader(const std::string& line, Object& object) {
        if (line.compare(0, 7, "object ") != 0) return false;
        const std::string rest = line.substr(7);
        const auto colon = rest.find(':');
        if (colon == std::string::npos) Fail(lineNumber_, "expected 'object Name: Kind'");
        object.line = lineNumber_;
        object.name = Trim(rest.substr(0, colon));
        object.kind = Trim(rest.substr(colon + 1));
        if (!IsName(object.name) || !IsName(object.kind)) Fail(lineNumber_, "bad object name or kind");
        return true;
    }

    void ParseBody(Object& object) {
        while (NextLine()) {
            if (current_ == "end") return;
            Object child;
            if (ParseObjectHeader(current_, child)) {
                ParseBody(child);
                object.children.push_back(std::move(child));
                continue;
            }
            const auto equals = current_.find('=');
            if (equals == std::string::npos) Fail(lineNumber_, "expected 'Property = value'");
            Assignment a{lineNumber_, Trim(current_.substr(0, equals)), {}};
            if (!IsName(a.name)) Fail(lineNumber_, "bad property name");
            const std::string value = Trim(current_.substr(equals + 1));
            if (value == "(") {
                a.value.kind = Value::List;
                for (;;) {
                    if (!NextLine()) Fail(lineNumber_, "unterminated list");
                    if (current_ == ")") break;
                    if (current_[0] != '\'') Fail(lineNumber_, "expected a string in the list");
                    a.value.items.push_back(ParseScalar(current_, lineNumber_).text);
                }
            } else {
                a.value = ParseScalar(value, lineNumber_);
            }
            object.properties.push_back(std::move(a));
        }
        Fail(lineNumber_, "missing 'end' of " + object.name);
    }
};

// Applying properties ------------------------------------------------------

const std::map<std::string, TColor>& ColorNames() {
    static const std::map<std::string, TColor> names = {
        {"clNavy", clNavy}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace}, {"clWindow", clWindow},
        {"clBlack", 0x000000}, {"clWhite", 0xFFFFFF},
    };
    return names;
}

class Applier {
public:
    Applier(const std::map<std::string, TNotifyEvent>& handlers, const TForm::PictureLoader& pictures)
        : handlers_(handlers), pictures_(pictures) {}

    void Apply(TControl& control, const Assignment& a) {
        if (ApplyControl(control, a)) return;
        if (auto* form = dynamic_cast<TForm*>(&control); form && ApplyForm(*form, a)) return;
        if (auto* memo = dynamic_cast<TMemo*>(&control); memo && ApplyMemo(*memo, a)) return;
        if (auto* image = dynamic_cast<TImage*>(&control); image && ApplyImage(*image, a)) return;
        if (auto* label = dynamic_cast<TLabel*>(&control); label && ApplyLabel(*label, a)) return;
        if (auto* button = dynamic_cast<TButton*>(&control); button && ApplyButton(*button, a)) return;
        Fail(a.line, "unknown property " + a.name + " of " + control.Name);
    }

private:
    const std::map<std::string, TNotifyEvent>& handlers_;
    const TForm::PictureLoader& pictures_;

    static long Number(const Assignment& a) {
        if (a.value.kind != Value::Number) Fail(a.line, a.name + " wants a number");
        return a.value.number;
    }
    static int Int(const Assignment& a) { return static_cast<int>(Number(a)); }
    static const std::string& String(const Assignment& a) {
        if (a.value.kind != Value::String) Fail(a.line, a.name + " wants a string");
        return a.value.text;
    }
    static const std::string& Name(const Assignment& a) {
        if (a.value.kind != Value::Name) Fail(a.line, a.name + " wants a name");
        return a.value.text;
    }
    static bool Bool(const Assignment& a) {
        const std::string& name = Name(a);
        if (name == "True") return true;
        if (name == "False") return false;
        Fail(a.line, a.name + " wants True or False");
    }
    static TColor Color(const Assignment& a) {
        const auto found = ColorNames().find(Name(a));
        if (found == ColorNames().end()) Fail(a.line, "unknown colour " + a.value.text);
        return found->second;
    }
    TNotifyEvent Handler(const Assignment& a) const {
        const auto found = handlers_.find(Name(a));
        if (found == handlers_.end()) Fail(a.line, "no handler named " + a.value.text);
        return found->second;
    }

    bool ApplyFont(TFont& font, const Assignment& a) {
        if (a.name == "Font.Name") font.Name = String(a);
        else if (a.name == "Font.Height") font.Height = Int(a);
        else if (a.name == "Font.Color") font.Color = Color(a);
        else if (a.name == "Font.Charset") {
            if (Name(a) != "DEFAULT_CHARSET") Fail(a.line, "only DEFAULT_CHARSET is known");
            font.Charset = 1;
        } else if (a.name == "Font.Style") {
            if (a.value.kind != Value::Set) Fail(a.line, "Font.Style wants a set");
            font.Bold = font.Italic = font.Underline = false;
            for (const std::string& style : a.value.items) {
                if (style == "fsBold") font.Bold = true;
                else if (style == "fsItalic") font.Italic = true;
                else if (style == "fsUnderline") font.Underline = true;
                else Fail(a.line, "unknown font style " + style);
            }
        } else {
            return false;
        }
        return true;
    }

    bool ApplyControl(TControl& c, const Assignment& a) {
        if (a.name == "Left") c.Left = Int(a);
        else if (a.name == "Top") c.Top = Int(a);
        else if (a.name == "Width") c.Width = Int(a);
        else if (a.name == "Height") c.Height = Int(a);
        else if (a.name == "Caption") c.Caption = String(a);
        else if (a.name == "Color") c.Color = Color(a);
        else if (a.name == "ParentColor") c.ParentColor = Bool(a);
        else if (a.name == "ParentFont") c.ParentFont = Bool(a);
        else if (a.name == "Enabled") c.Enabled = Bool(a);
        else if (a.name == "TabStop") c.TabStop = Bool(a);
        else if (a.name == "TabOrder") c.TabOrder = Int(a);
        else if (a.name == "OnClick") c.OnClick = Handler(a);
        else if (ApplyFont(c.Font, a)) {
            // A font set in the description is the control's own.
            if (c.Parent) c.ParentFont = false;
        } else {
            return false;
        }
        return true;
    }

    bool ApplyForm(TForm& f, const Assignment& a) {
        if (a.name == "ClientWidth") f.ClientWidth = Int(a);
        else if (a.name == "ClientHeight") f.ClientHeight = Int(a);
        else if (a.name == "PixelsPerInch") {
            // Every length of the form is divided by it when the form is shown.
            if (Number(a) <= 0 || Number(a) > 0xFFFF) Fail(a.line, "PixelsPerInch wants a resolution, 1 to 65535");
            f.PixelsPerInch = Int(a);
        }
        else if (a.name == "TextHeight") f.TextHeight = Int(a);
        else if (a.name == "OnShow") f.OnShow = Handler(a);
        else if (a.name == "BorderStyle") {
            const std::string& v = Name(a);
            if (v == "bsSingle") f.BorderStyle = TBorderStyle::bsSingle;
            else if (v == "bsSizeable") f.BorderStyle = TBorderStyle::bsSizeable;
            else if (v == "bsDialog") f.BorderStyle = TBorderStyle::bsDialog;
            else Fail(a.line, "unknown border style " + v);
        } else if (a.name == "Position") {
            const std::string& v = Name(a);
            if (v == "poScreenCenter") f.Position = TPosition::poScreenCenter;
            else if (v == "poDesigned") f.Position = TPosition::poDesigned;
            else Fail(a.line, "unknown position " + v);
        } else if (a.name == "BorderIcons") {
            if (a.value.kind != Value::Set) Fail(a.line, "BorderIcons wants a set");
            f.BorderIcons = TBorderIcons{false, false, false};
            for (const std::string& icon : a.value.items) {
                if (icon == "biSystemMenu") f.BorderIcons.biSystemMenu = true;
                else if (icon == "biMinimize") f.BorderIcons.biMinimize = true;
                else if (icon == "biMaximize") f.BorderIcons.biMaximize = true;
                else Fail(a.line, "unknown border icon " + icon);
            }
        } else {
            return false;
        }
        return true;
    }

    static bool ApplyMemo(TMemo& m, const Assignment& a) {
        if (a.name == "ReadOnly") m.ReadOnly = Bool(a);
        else if (a.name == "Lines.Strings") {
            if (a.value.kind != Value::List) Fail(a.line, "Lines.Strings wants a list of strings");
            m.Lines = a.value.items;
        } else {
            return false;
        }
        return true;
    }

    bool ApplyImage(TImage& i, const Assignment& a) {
        if (a.name == "Center") i.Center = Bool(a);
        else if (a.name == "Picture") {
            i.Picture = pictures_ ? pictures_(String(a)) : std::vector<std::uint8_t>{};
            if (i.Picture.empty()) Fail(a.line, "no picture named " + a.value.text);
        } else {
            return false;
        }
        return true;
    }

    static bool ApplyLabel(TLabel& l, const Assignment& a) {
        if (a.name != "AutoSize") return false;
        l.AutoSize = Bool(a);
        return true;
    }

    static bool ApplyButton(TButton& b, const Assignment& a) {
        if (a.name == "Default") b.Default = Bool(a);
        else if (a.name == "Cancel") b.Cancel = Bool(a);
        else return false;
        return true;
    }
};

std::unique_ptr<TControl> MakeControl(const Object& object) {
    std::unique_ptr<TControl> control;
    if (object.kind == "TMemo") control = std::make_unique<TMemo>();
    else if (object.kind == "TImage") control = std::make_unique<TImage>();
    else if (object.kind == "TLabel") control = std::make_unique<TLabel>();
    else if (object.kind == "TButton") control = std::make_unique<TButton>();
    else Fail(object.line, "unknown component kind " + object.kind);
    return control;
}

}  // namespace

void TForm::LoadDescription(const std::string& text, const PictureLoader& pictures) {
    const Object root = Parser(text).ParseRoot();
    Applier applier(handlers_, pictures);
    Name = root.name;
    for (const Assignment& a : root.properties) {
        applier.Apply(*this, a);
    }
    for (const Object& child : root.children) {
        if (!child.children.empty()) Fail(child.children.front().line, "components do not nest");
        if (FindComponent(child.name)) Fail(child.line, "second component named " + child.name);
        std::unique_ptr<TControl> control = MakeControl(child);
        control->Name = child.name;
        control->Parent = this;
        for (const Assignment& a : child.properties) {
            applier.Apply(*control, a);
        }
        components_.push_back(std::move(control));
    }
}

}  // namespace toolkit
