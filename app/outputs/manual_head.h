/*
 * Holds the manual's page head as fixed lines, meant to be written in order. First comes the
 * shared opening, which ends inside an open second style element, then the class lines of one
 * style, then the closing. Top cells fill the header row with the heading colour. Bottom cells
 * give a row a full 1 pt lower border at 15.75 pt high. The plain cells, which exist only for the
 * left and right columns, give a 0.5 pt lower border at 15.0 pt. Each array's size is part of its
 * type: one line more than the count fails to compile, and one fewer leaves an empty view that is
 * written as a blank line.
 */
#pragma once
// The two page heads of the register manual. They differ only in their
// second style element: the new style puts nowrap and bottom alignment into
// the cell classes and colours on the paragraph classes; the old style, read
// by older device firmware, writes those as cell attributes and carries the
// fonts and colours on two span classes.
//
// The class names here are the ones HtmlStyleCodes hands to the body writer.
#include <array>
#include <string_view>

namespace tolvane::manual {

// The lines both heads share: the document type, the word processor's
// export styles, the empty title and the classes before the cell classes.
inline constexpr std::array<std::string_view, 21> kHeadOpening = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "<html>",
    "  <head>",
    "    <meta name=\"generator\" content=\"Tolvane register manual writer\">",
    "    <style type=\"text/css\">",
    "    <!--",
    "      /* Font Definitions */",
    "      @font-face {font-family:\"Cambria Math\"; panose-1:2 4 5 3 5 4 6 3 2 4; mso-font-charset:0; mso-generic-font-family:roman; mso-font-pitch:variable;}",
    "      @font-face {font-family:Calibri; panose-1:2 15 5 2 2 2 4 3 2 4; mso-font-charset:0; mso-generic-font-family:swiss; mso-font-pitch:variable;}",
    "      /* Page Definitions */",
    "      @page WordSection1 {size:8.5in 11.0in; margin:1.0in 1.0in 1.0in 1.0in; mso-header-margin:.5in; mso-footer-margin:.5in; mso-paper-source:0;}",
    "      div.WordSection1 {page:WordSection1;}",
    "      /* Style Definitions */",
    "      table.MsoNormalTable {mso-style-name:\"Table Normal\"; mso-tstyle-rowband-size:0; mso-tstyle-colband-size:0; mso-style-noshow:yes; mso-style-priority:99; mso-style-parent:\"\"; mso-padding-alt:0in 5.4pt 0in 5.4pt; mso-para-margin-top:0in; mso-para-margin-right:0in; mso-para-margin-bottom:10.0pt; mso-para-margin-left:0in; line-height:115%; mso-pagination:widow-orphan; font-size:11.0pt; font-family:\"Calibri\",\"sans-serif\"; mso-ascii-font-family:Calibri; mso-hansi-font-family:Calibri;}",
    "    -->",
    "    </style>",
    "    <title></title>",
    "    <style type=\"text/css\">",
    "      body.c18 {tab-interval:.5in}",
    "      table.celltable {margin-left:4.4pt;border-collapse:collapse;mso-yfti-tbllook: 1184;mso-padding-alt:0in 5.4pt 0in 5.4pt}",
    "      tr.cellrow {height:15.0pt}",
};

// Cell, paragraph and span classes of the new style.
inline constexpr std::array<std::string_view, 16> kNewStyleClasses = {
    "      td.cbtmlft {white-space:nowrap;vertical-align:bottom;width:160.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.clft {white-space:nowrap;vertical-align:bottom;width:160.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext .5pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.0pt}",
    "      td.ctoplft {white-space:nowrap;vertical-align:bottom;width:160.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.cbtm55 {white-space:nowrap;vertical-align:bottom;width:55.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.ctop55 {white-space:nowrap;vertical-align:bottom;width:55.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.cbtm300 {white-space:nowrap;vertical-align:bottom;width:300.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.ctop300 {white-space:nowrap;vertical-align:bottom;width:300.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.cbtm45 {white-space:nowrap;vertical-align:bottom;width:45.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.ctop45 {white-space:nowrap;vertical-align:bottom;width:45.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.cbtmrgt {white-space:nowrap;vertical-align:bottom;width:80.0pt;border-top:none; border-left:none;border-bottom:solid windowtext 1.0pt;border-right:solid windowtext 1.0pt; padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.crgt {white-space:nowrap;vertical-align:bottom;width:80.0pt;border-top:none; border-left:none;border-bottom:solid windowtext 1.0pt;border-right:solid windowtext 1.0pt; mso-border-bottom-alt:solid windowtext .5pt;mso-border-right-alt:solid windowtext 1.0pt; padding:0in 5.4pt 0in 5.4pt;height:15.0pt}",
    "      td.ctoprgt {white-space:nowrap;vertical-align:bottom;width:80.0pt;border:solid windowtext 1.0pt; border-left:none;background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      p.phdr {font-weight:bold;line-height:normal;margin-bottom:0in;text-align:center;mso-ascii-font-family: Calibri;mso-fareast-font-family:'Times New Roman';mso-hansi-font-family:Calibri; mso-bidi-font-family:Calibri;color:white}",
    "      p.pctr {line-height:normal;margin-bottom:0in;text-align: center;mso-ascii-font-family: Calibri;mso-fareast-font-family:'Times New Roman';mso-hansi-font-family:Calibri; mso-bidi-font-family:Calibri;color:black}",
    "      p.plft {line-height:normal;margin-bottom:0in;mso-ascii-font-family: Calibri;mso-fareast-font-family:'Times New Roman';mso-hansi-font-family:Calibri; mso-bidi-font-family:Calibri;color:black}",
    "      p.pnorm {margin-bottom:0in;margin-bottom:.0001pt;line-height:normal;mso-ascii-font-family: Calibri;mso-fareast-font-family:'Times New Roman';mso-hansi-font-family:Calibri; mso-bidi-font-family:Calibri;color:black}",
};

// Cell, paragraph and span classes of the old style.
inline constexpr std::array<std::string_view, 18> kOldStyleClasses = {
    "      td.c_bottom_left {width:160.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_left {width:160.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext .5pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.0pt}",
    "      td.c_top_left {width:160.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_bottom_55 {width:55.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_top_55 {width:55.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_bottom_300 {width:300.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_top_300 {width:300.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_bottom_45 {width:45.0pt;border:solid windowtext 1.0pt; border-top:none;mso-border-left-alt:solid windowtext 1.0pt;mso-border-bottom-alt: solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt;padding: 0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_top_45 {width:45.0pt;border:solid windowtext 1.0pt; mso-border-alt:solid windowtext 1.0pt;mso-border-right-alt:solid windowtext .5pt; background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_bottom_right {width:80.0pt;border-top:none; border-left:none;border-bottom:solid windowtext 1.0pt;border-right:solid windowtext 1.0pt; padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      td.c_right {width:80.0pt;border-top:none; border-left:none;border-bottom:solid windowtext 1.0pt;border-right:solid windowtext 1.0pt; mso-border-bottom-alt:solid windowtext .5pt;mso-border-right-alt:solid windowtext 1.0pt; padding:0in 5.4pt 0in 5.4pt;height:15.0pt}",
    "      td.c_top_right {width:80.0pt;border:solid windowtext 1.0pt; border-left:none;background:#C41E3A;padding:0in 5.4pt 0in 5.4pt;height:15.75pt}",
    "      p.parabcenter {font-weight: bold; line-height: normal; margin-bottom: 0in; text-align: center}",
    "      p.paracenter {line-height: normal; margin-bottom: 0in; text-align: center}",
    "      p.paraleft {line-height: normal; margin-bottom: 0in;}",
    "      p.paranorm {margin-bottom:0in;margin-bottom:.0001pt;line-height: normal}",
    "      span.cellblack {mso-ascii-font-family: Calibri;mso-fareast-font-family:\"Times New Roman\";mso-hansi-font-family:Calibri; mso-bidi-font-family:Calibri;color:black}",
    "      span.cellred {mso-ascii-font-family: Calibri;mso-fareast-font-family:\"Times New Roman\";mso-hansi-font-family:Calibri; mso-bidi-font-family:Calibri;color:white}",
};

// Ends the style element that kHeadOpening leaves open, then the head. PageHead writes the body
// tag after these lines, so this array must follow whichever style's classes come between.
inline constexpr std::array<std::string_view, 2> kHeadClosing = {
    "    </style>",
    "  </head>",
};

}  // namespace tolvane::manual
