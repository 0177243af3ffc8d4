#include "vcl/Graphics.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>

#include <array>
#include <cmath>
#include <vector>

const std::vector<TColorName>& ColorBoxColors()
{
    static const std::vector<TColorName> colors = {
        {clBlack, "clBlack"},
        {clMaroon, "clMaroon"},
        {clGreen, "clGreen"},
        {clOlive, "clOlive"},
        {clNavy, "clNavy"},
        {clPurple, "clPurple"},
        {clTeal, "clTeal"},
        {clGray, "clGray"},
        {clSilver, "clSilver"},
        {clRed, "clRed"},
        {clLime, "clLime"},
        {clYellow, "clYellow"},
        {clBlue, "clBlue"},
        {clFuchsia, "clFuchsia"},
        {clAqua, "clAqua"},
        {clWhite, "clWhite"},
        {clMoneyGreen, "clMoneyGreen"},
        {clSkyBlue, "clSkyBlue"},
        {clCream, "clCream"},
        {clMedGray, "clMedGray"},
        {clActiveBorder, "clActiveBorder"},
        {clActiveCaption, "clActiveCaption"},
        {clAppWorkSpace, "clAppWorkSpace"},
        {clBackground, "clBackground"},
        {clBtnFace, "clBtnFace"},
        {clBtnHighlight, "clBtnHighlight"},
        {clBtnShadow, "clBtnShadow"},
        {clBtnText, "clBtnText"},
        {clCaptionText, "clCaptionText"},
        {clGradientActiveCaption, "clGradientActiveCaption"},
        {clGradientInactiveCaption, "clGradientInactiveCaption"},
        {clGrayText, "clGrayText"},
        {clHighlight, "clHighlight"},
        {clHighlightText, "clHighlightText"},
        {clHotLight, "clHotLight"},
        {clInactiveBorder, "clInactiveBorder"},
        {clInactiveCaption, "clInactiveCaption"},
        {clInactiveCaptionText, "clInactiveCaptionText"},
        {clInfoBk, "clInfoBk"},
        {clInfoText, "clInfoText"},
        {clMenu, "clMenu"},
        {clMenuBar, "clMenuBar"},
        {clMenuHighlight, "clMenuHighlight"},
        {clMenuText, "clMenuText"},
        {clScrollBar, "clScrollBar"},
        {cl3DDkShadow, "cl3DDkShadow"},
        {cl3DLight, "cl3DLight"},
        {clWindow, "clWindow"},
        {clWindowFrame, "clWindowFrame"},
        {clWindowText, "clWindowText"},
    };
    return colors;
}

QString ColorToString(TColor color)
{
    for (const auto& c : ColorBoxColors())
        if (c.color == color)
            return QString::fromLatin1(c.name);
    if (color == clNone)
        return QStringLiteral("clNone");
    if (color == clDefault)
        return QStringLiteral("clDefault");
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

namespace {
// The classic desktop scheme; entries the desktop's palette knows are taken from it.
constexpr std::array<QRgb, 31> kClassic = {
    0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xD4D0C8,
    0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8, 0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040,
    0xD4D0C8, 0x000000, 0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8,
};

std::array<QColor, 31>& Table()
{
    static std::array<QColor, 31> table = [] {
        std::array<QColor, 31> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QColor(kClassic[i]);
        return t;
    }();
    return table;
}
}  // namespace

namespace SystemPalette {
QColor Resolve(int index)
{
    if (index < 0 || index >= int(Table().size()))
        return Qt::black;
    return Table()[index];
}

void Reload()
{
    auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = QColor(kClassic[i]);
    if (!qApp)
        return;
    const QPalette p = QApplication::palette();
    t[4] = t[30] = p.color(QPalette::Window);  // clMenu, clMenuBar
    t[5] = p.color(QPalette::Base);            // clWindow
    t[7] = p.color(QPalette::WindowText);      // clMenuText
    t[8] = p.color(QPalette::Text);            // clWindowText
    t[13] = p.color(QPalette::Highlight);
    t[14] = p.color(QPalette::HighlightedText);
    t[15] = p.color(QPalette::Button);  // clBtnFace
    t[16] = p.color(QPalette::Dark);    // clBtnShadow
    t[17] = p.color(QPalette::Disabled, QPalette::Text);
    t[18] = p.color(QPalette::ButtonText);
    t[20] = p.color(QPalette::Light);  // clBtnHighlight
    t[21] = p.color(QPalette::Shadow);
    t[22] = p.color(QPalette::Midlight);
    t[23] = p.color(QPalette::ToolTipText);
    t[24] = p.color(QPalette::ToolTipBase);
}

namespace {
void SetRole(QPalette& p, QPalette::ColorRole role, int index)
{
    const QColor c = Resolve(index);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, role, c);
}
}  // namespace

void ApplyFaceRoles(QPalette& p)
{
    SetRole(p, QPalette::Window, 15);  // clBtnFace
    SetRole(p, QPalette::Button, 15);
    SetRole(p, QPalette::Base, 5);  // clWindow
    SetRole(p, QPalette::AlternateBase, 5);
    SetRole(p, QPalette::Light, 20);     // clBtnHighlight
    SetRole(p, QPalette::Midlight, 22);  // cl3DLight
    SetRole(p, QPalette::Dark, 16);      // clBtnShadow
    SetRole(p, QPalette::Mid, 16);
    SetRole(p, QPalette::Shadow, 21);  // cl3DDkShadow
    SetRole(p, QPalette::Highlight, 13);
    SetRole(p, QPalette::HighlightedText, 14);
    const QColor gray = Resolve(17);  // clGrayText
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, gray);
}

QPalette MenuBar()
{
    QPalette p = QApplication::palette();
    ApplyFaceRoles(p);
    SetRole(p, QPalette::Window, 4);  // clMenu
    SetRole(p, QPalette::Button, 4);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, Resolve(7));  // clMenuText
        p.setColor(QPalette::Inactive, role, Resolve(7));
    }
    return p;
}
}  // namespace SystemPalette

QColor ColorToQColor(TColor color, TColor fallback)
{
    if (color == clDefault || color == clNone)
        color = fallback;
    if (IsSystemColor(color))
        return SystemPalette::Resolve(int(color & 0xFF));
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

int TFont::Size() const
{
    return height_ < 0 ? int(std::lround(-height_ * 72.0 / 96.0)) : height_;
}

void TFont::SetName(const QString& v)
{
    if (name_ != v) {
        name_ = v;
        Changed();
    }
}
void TFont::SetHeight(int v)
{
    if (height_ != v) {
        height_ = v;
        Changed();
    }
}
void TFont::SetSize(int points)
{
    SetHeight(-int(std::lround(points * 96.0 / 72.0)));
}
void TFont::SetStyle(TFontStyles v)
{
    if (style_ != v) {
        style_ = v;
        Changed();
    }
}
void TFont::SetColor(TColor v)
{
    if (color_ != v) {
        color_ = v;
        Changed();
    }
}
void TFont::SetCharset(int v)
{
    if (charset_ != v) {
        charset_ = v;
        Changed();
    }
}

void TFont::Assign(const TFont& o)
{
    if (*this == o)
        return;
    name_ = o.name_;
    height_ = o.height_;
    style_ = o.style_;
    color_ = o.color_;
    charset_ = o.charset_;
    Changed();
}

bool TFont::operator==(const TFont& o) const
{
    return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_ &&
        charset_ == o.charset_;
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

namespace {
// Raster faces installed by our own hand: the em size each was drawn for and its cell height,
// which is the size the font database knows it by.
struct RasterFace {
    const char* face;
    const char* file;
    int em;
    int cell;
};
constexpr RasterFace rasterFaces[] = {
    {"MS Sans Serif", "/usr/share/wine/fonts/ms_sans_serif.ttf", 11, 13},
};
std::vector<const RasterFace*>& LoadedRasterFaces()
{
    static std::vector<const RasterFace*> loaded;
    return loaded;
}
}  // namespace

QFont TFont::ToQFont() const
{
    return MakeQFont(true);
}

QFont TFont::ToOutlineFont() const
{
    return MakeQFont(false);
}

QFont TFont::MakeQFont(bool raster) const
{
    QFont f(name_);
    // A negative height is the character height without internal leading: the em size.
    const int em = height_ < 0 ? -height_ : std::max(1, int(std::lround(height_ * 0.8)));
    f.setPixelSize(em);
    for (const RasterFace* face : LoadedRasterFaces()) {
        if (name_.compare(QLatin1String(face->face), Qt::CaseInsensitive) != 0)
            continue;
        // The raster face has its one size and no bold or italic of its own; the others come from
        // the outline face that stands in for it.
        if (raster && em == face->em && !(style_ & (fsBold | fsItalic))) {
            f.setPixelSize(face->cell);
            f.setStyleStrategy(QFont::PreferBitmap);
        } else {
            f.setStyleStrategy(QFont::ForceOutline);
        }
    }
    f.setBold(style_ & fsBold);
    f.setItalic(style_ & fsItalic);
    f.setUnderline(style_ & fsUnderline);
    f.setStrikeOut(style_ & fsStrikeOut);
    return f;
}

void InstallFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const struct {
        const char* face;
        QStringList substitutes;
    } table[] = {
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
        {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
        {"Verdana", {"DejaVu Sans", "Liberation Sans"}},
        {"Comic Sans MS", {"Comic Neue", "DejaVu Sans"}},
        {"Tempus Sans ITC", {"Comic Neue", "DejaVu Serif"}},
        {"Courier", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    };
    for (const auto& row : table)
        QFont::insertSubstitutions(QString::fromLatin1(row.face), row.substitutes);
    // "MS Sans Serif" is a raster face whose widths the forms' sizes were made for; no outline
    // face has them. Where its metric twin is installed it is used at the size it was drawn for.
    for (const RasterFace& raster : rasterFaces) {
        if (!QFile::exists(QString::fromLatin1(raster.file)) ||
            QFontDatabase::addApplicationFont(QString::fromLatin1(raster.file)) < 0)
            continue;
        QFont probe(QString::fromLatin1(raster.face));
        probe.setPixelSize(raster.cell);
        probe.setStyleStrategy(QFont::PreferBitmap);
        const QFontInfo info(probe);
        if (info.family().compare(QLatin1String(raster.face), Qt::CaseInsensitive) == 0 &&
            info.pixelSize() == raster.cell)
            LoadedRasterFaces().push_back(&raster);
    }
}
