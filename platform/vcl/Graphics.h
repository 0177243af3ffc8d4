#pragma once
// Colours, fonts and pictures as the programs set them; mapped to Qt when a control applies them.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <functional>

using TColor = std::uint32_t;  // 0x00BBGGRR, or 0xFF000000 | system colour index, or a marker

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1, clActiveCaption = clSystemColor | 2,
                 clInactiveCaption = clSystemColor | 3, clMenu = clSystemColor | 4, clWindow = clSystemColor | 5,
                 clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                 clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
                 clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
                 clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                 clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                 clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
                 cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23,
                 clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
                 clGradientActiveCaption = clSystemColor | 27, clGradientInactiveCaption = clSystemColor | 28,
                 clMenuHighlight = clSystemColor | 29, clMenuBar = clSystemColor | 30;

inline bool IsSystemColor(TColor c)
{
    return (c & 0xFF000000u) == clSystemColor;
}

struct TColorName {
    TColor color;
    const char* name;
};
// The 50 colours a colour box lists, in the platform's order.
const std::vector<TColorName>& ColorBoxColors();
QString ColorToString(TColor color);

// The system palette: system colour codes are resolved through it when a control applies them, and
// every control applies them again when the desktop's palette changes.
namespace SystemPalette {
QColor Resolve(int index);
void Reload();  // re-reads the desktop palette
// Puts the system's colours on the roles the style draws faces, frames, scroll bars and selections
// with; the text roles are left to the control's font.
void ApplyFaceRoles(QPalette& palette);
// The menu bar's colours: clMenu behind clMenuText, the selection in the highlight colours.
QPalette MenuBar();
}  // namespace SystemPalette

// fallback: what clDefault and clNone stand for on this control (its kind's default colour)
QColor ColorToQColor(TColor color, TColor fallback = clWindowText);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum TFontCharset : int { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2 };

class TFont {
public:
    TFont() = default;
    TFont(const QString& name, int height, TFontStyles style = 0, TColor color = clWindowText)
        : name_(name), height_(height), style_(style), color_(color)
    { }
    TFont(const TFont& other)
        : name_(other.name_), height_(other.height_), style_(other.style_), color_(other.color_),
          charset_(other.charset_)
    { }
    TFont& operator=(const TFont&) = delete;

    const QString& Name() const { return name_; }
    int Height() const { return height_; }  // negative: character height in pixels at 96 dpi
    int Size() const;                       // points
    TFontStyles Style() const { return style_; }
    TColor Color() const { return color_; }
    int Charset() const { return charset_; }
    void SetName(const QString& v);
    void SetHeight(int v);
    void SetSize(int points);
    void SetStyle(TFontStyles v);
    void SetColor(TColor v);
    void SetCharset(int v);
    // Copies every attribute; raises the change notification once when anything differs.
    void Assign(const TFont& other);
    bool operator==(const TFont& o) const;

    QFont ToQFont() const;
    // Without a raster face: for text areas, whose layout takes any size, and for printers.
    QFont ToOutlineFont() const;
    std::function<void()> OnChange;

private:
    QFont MakeQFont(bool raster) const;
    void Changed();
    QString name_ = QStringLiteral("MS Sans Serif");
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    int charset_ = DEFAULT_CHARSET;
};

// Maps the classic faces the forms name to installed look-alikes (once, at start).
void InstallFontSubstitutes();
