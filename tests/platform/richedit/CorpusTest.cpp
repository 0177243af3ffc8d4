// RTF as other word processors write it.
#include "RtfTestHelpers.h"

namespace {

const QByteArray kWordPadLike =
    R"rtf({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fprq2\fcharset0 Times New Roman;}{\f2\fnil\fcharset2 Symbol;}}
{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}
{\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\f0\fs20 Plain \b bold\b0  \i italic\i0  \ul under\ulnone  \strike struck\strike0\par
\cf1 Red\cf0  and \cf2 blue\cf0\par
\pard\qc\f1\fs28 Centred title\par
\pard\li720\fi-360\f2\'b7\tab\f0\fs20 Bullet item\par
\pard caf\'e9 \u8364?uro\par
{\pict\wmetafile8\picw265\pich265\picwgoal150\pichgoal150 
0100090000035000000000002700000000000400000003010800050000000b0200000000050000
000c0209000900030000001e00040000002701ffff030000000000
}\par
}
)rtf";

const QByteArray kLibreOfficeLike = R"rtf({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}{\f5\fnil\fprq2\fcharset0 Noto Sans CJK SC;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green0\blue128;\red255\green0\blue0;}
{\stylesheet{\s0\snext0\rtlch\af6\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\ql\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052 Normal;}
{\s15\sbasedon0\snext16\rtlch\af6\afs28 \ltrch\hich\af4\loch\sb240\sa120\keepn\f4\fs28\dbch\af5 Heading;}
}{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\creatim\yr2024\mo3\dy5\hr10\min2}{\revtim\yr2024\mo3\dy5\hr10\min3}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops}\deftab709
\hyphauto1\viewscale100\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknxt\pgndec\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc\htmautsp
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\rtlch\af6\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\ql\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052{\rtlch \ltrch\loch
First paragraph with }{\rtlch\ab \ltrch\loch\b bold}{\rtlch \ltrch\loch
 and }{\cf4\rtlch \ltrch\loch
red}{\rtlch \ltrch\loch
 text.}
\par \pard\plain \s0\rtlch\af6\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\qr\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052{\rtlch \ltrch\loch
Right aligned \u8364\'80 and \u1087\'3f\u1088\'3f}
\par \pard\plain \s0\rtlch\af6\afs24\alang1081 \ltrch\lang2057\langfe2052\hich\af3\loch\ql\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang2057\kerning1\dbch\af5\langfe2052{\field{\*\fldinst HYPERLINK "https://example.org/" }{\fldrslt {\rtlch \ltrch\loch link}}}{\rtlch \ltrch\loch
 after link}
\par }
)rtf";

const QByteArray kWordLike =
    R"rtf({\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff0\deff0\stshfdbch0\stshfloch0\stshfhich0\stshfbi0\deflang1033\deflangfe1033{\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f1\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;}
{\f3\froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;}{\f13\fnil\fcharset134\fprq2{\*\panose 02010600030101010101}SimSun{\*\falt \'cb\'ce\'cc\'e5};}}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;}{\stylesheet{
\ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs24\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 \snext0 Normal;}{\*\cs10 \additive \ssemihidden Default Paragraph Font;}{\*
\cs15 \additive \rtlch\fcs1 \af0 \ltrch\fcs0 \ul\cf2 \sbasedon10 Hyperlink;}}{\*\listtable{\list\listtemplateid-1\listsimple{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listname ;}\listid1}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}}{\*\rsidtbl \rsid1\rsid2}{\*\generator Microsoft Word 11.0.0000;}{\info{\title Sample}{\author Someone}{\operator Someone}{\creatim\yr2003\mo5\dy1\hr9\min0}{\version1}{\edmins2}{\nofpages1}{\nofwords10}{\nofchars60}{\vern24611}}\widowctrl\ftnbj\aenddoc\noxlattoyen\expshrtn\noultrlspc\dntblnsbdb\nospaceforul\formshade\horzdoc\dgmargin\dghspace180\dgvspace180\dghorigin1800\dgvorigin1440\dghshow1\dgvshow1
\jexpand\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot\splytwnine\ftnlytwnine\htmautsp\nolnhtadjtbl\useltbaln\alntblind\lytcalctblwd\lyttblrtgr\lnbrkrule\nobrkwrptbl\snaptogridincell\allowfieldendsel\wrppunct\asianbrkrule\rsidroot1 \fet0\sectd \linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}\pard\plain \ltrpar
\qc \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs24\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 {\rtlch\fcs1 \ab\af1\afs32 \ltrch\fcs0 \b\f1\fs32\insrsid1 Report title}{\rtlch\fcs1 \af1 \ltrch\fcs0 \f1\insrsid1 
\par }\pard \ltrpar\ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 Visit }{\field{\*\fldinst {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1  HYPERLINK "http://www.example.com/" }{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 {\*\datafield 00d0c9ea79f9bace118c8200aa004ba90b0200000017000000}}}{\fldrslt {\rtlch\fcs1 \af0 \ltrch\fcs0 \cs15\ul\cf2\insrsid1 our site}}}\sectd \linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 .
\par }{\listtext\pard\plain\ltrpar \rtlch\fcs1 \af0 \ltrch\fcs0 \f3\insrsid1 \loch\af3\dbch\af0\hich\f3 \'b7\tab}\pard \ltrpar\ql \fi-360\li720\ri0\widctlpar\jclisttab\tx720\wrapdefault\aspalpha\aspnum\faauto\ls1\adjustright\rin0\lin720\itap0 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 First point
\par }\pard \ltrpar\ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 {\*\shppict{\pict{\*\picprop\shplid1025{\sp{\sn shapeType}{\sv 75}}}\picscalex100\picscaley100\piccropl0\piccropr0\piccropt0\piccropb0\picw1000\pich1000\picwgoal567\pichgoal567\pngblip\bliptag1{\*\blipuid 0123456789abcdef0123456789abcdef}
89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415408d763f8ffff3f0005fe02fea7359a2f0000000049454e44ae426082}}{\nonshppict{\pict\picscalex100\picscaley100\picw1000\pich1000\picwgoal567\pichgoal567\wmetafile8\bliptag1 0100090000035000000000002700000000000400000003010800050000000b02}}
\par }\trowd \irow0\irowband0\ltrrow\ts11\trgaph108\trleft-108\trbrdrt\brdrs\brdrw10 \trbrdrl\brdrs\brdrw10 \trftsWidth1\trautofit1\trpaddl108\trpaddr108\tblrsid1\tbllkhdrrows\tbllklastrow \clvertalt\clbrdrt\brdrs\brdrw10 \cltxlrtb\clftsWidth3\clwWidth4428\clshdrawnil \cellx4320\clvertalt\clbrdrt\brdrs\brdrw10 \cltxlrtb\clftsWidth3\clwWidth4428\clshdrawnil \cellx8748\pard\plain \ltrpar\ql \li0\ri0\widctlpar\intbl\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs24\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 Cell A\cell }{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 Cell B\cell }\pard\plain \ltrpar\ql \li0\ri0\widctlpar\intbl\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs24\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 \trowd \irow0\irowband0\ltrrow\ts11\trgaph108\trleft-108 \cellx4320\cellx8748\row }\pard \ltrpar\ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 Chinese: }{\rtlch\fcs1 \af13 \ltrch\fcs0 \f13\insrsid1 \'d6\'d0\'ce\'c4}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 
\par }}
)rtf";

struct RunCheck {
    const char* needle;
    QString family;
    double points;
    QColor color;
    bool bold, italic, underline, strike;
};

struct ParaCheck {
    const char* needle;
    Qt::Alignment align;
    qreal left, indent;
};

struct Fixture {
    const char* name;
    QByteArray rtf;
    QStringList paragraphs;
    std::vector<RunCheck> runs;
    std::vector<ParaCheck> paras;
};

TEST(RtfCorpus, OtherWritersRtf)
{
    const QColor automatic = testDefault().color;
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const Fixture fixtures[] = {
        {"WordPad-like",
         kWordPadLike,
         {"Plain bold italic under struck", "Red and blue", "Centred title", QString::fromUtf8("•\tBullet item"),
          QString::fromUtf8("café €uro"), ""},
         {
             {"Plain", "Arial", 10, automatic, false, false, false, false},
             {"bold", "Arial", 10, automatic, true, false, false, false},
             {"italic", "Arial", 10, automatic, false, true, false, false},
             {"under", "Arial", 10, automatic, false, false, true, false},
             {"struck", "Arial", 10, automatic, false, false, false, true},
             {"Red", "Arial", 10, red, false, false, false, false},
             {"blue", "Arial", 10, blue, false, false, false, false},
             {"Centred", "Times New Roman", 14, automatic, false, false, false, false},
             // the Symbol bullet shows in the area's family, which has it
             {"•", testDefault().family, 14, automatic, false, false, false, false},
             {"Bullet", "Arial", 10, automatic, false, false, false, false},
         },
         {{"Plain", Qt::AlignLeft, 0, 0},
          {"Centred", Qt::AlignHCenter, 0, 0},
          {"Bullet", Qt::AlignLeft, 48, -24},
          {"café", Qt::AlignLeft, 0, 0}}},
        {"LibreOffice-like",
         kLibreOfficeLike,
         {"First paragraph with bold and red text.", QString::fromUtf8("Right aligned € and пр"), "link after link"},
         {
             {"First", "Liberation Serif", 12, automatic, false, false, false, false},
             {"bold", "Liberation Serif", 12, automatic, true, false, false, false},
             {"red", "Liberation Serif", 12, red, false, false, false, false},
             {"link", "Liberation Serif", 12, automatic, false, false, false, false},
         },
         {{"First", Qt::AlignLeft, 0, 0}, {"Right", Qt::AlignRight, 0, 0}, {"link", Qt::AlignLeft, 0, 0}}},
        {"Word-like",
         kWordLike,
         {"Report title", "Visit our site.", QString::fromUtf8("•\tFirst point"), "", "Cell A\tCell B\t",
          QString::fromUtf8("Chinese: 中文")},
         {
             {"Report", "Arial", 16, automatic, true, false, false, false},
             {"Visit", "Times New Roman", 12, automatic, false, false, false, false},
             {"our site", "Times New Roman", 12, blue, false, false, true, false},
             {"中文", "SimSun", 12, automatic, false, false, false, false},
         },
         {{"Report", Qt::AlignHCenter, 0, 0},
          {"Visit", Qt::AlignLeft, 0, 0},
          {"First point", Qt::AlignLeft, 48, -24},
          {"Cell A", Qt::AlignLeft, 0, 0}}},
    };
    for (const Fixture& fx : fixtures) {
        SCOPED_TRACE(fx.name);
        const auto doc = readRtf(fx.rtf);
        EXPECT_EQ(paragraphs(*doc), fx.paragraphs);
        for (const RunCheck& r : fx.runs) {
            SCOPED_TRACE(r.needle);
            const QTextCharFormat f = formatAt(*doc, QString::fromUtf8(r.needle));
            EXPECT_EQ(family(f), r.family);
            EXPECT_DOUBLE_EQ(f.fontPointSize(), r.points);
            EXPECT_EQ(f.foreground().color(), r.color);
            EXPECT_EQ(isBold(f), r.bold);
            EXPECT_EQ(f.fontItalic(), r.italic);
            EXPECT_EQ(f.fontUnderline(), r.underline);
            EXPECT_EQ(f.fontStrikeOut(), r.strike);
        }
        for (const ParaCheck& p : fx.paras) {
            SCOPED_TRACE(p.needle);
            const QTextBlockFormat f = blockAt(*doc, QString::fromUtf8(p.needle));
            EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, p.align);
            EXPECT_DOUBLE_EQ(f.leftMargin(), p.left);
            EXPECT_DOUBLE_EQ(f.textIndent(), p.indent);
        }
        expectStableRoundTrip(*doc);
    }
}

}  // namespace
