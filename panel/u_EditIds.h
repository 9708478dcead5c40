// Control ids of the item editor, fixed so that tests and automation tools can find
// each control from outside (the links all read "Выбрать", the edits show their
// content). The preview's text is the index of the chosen icon, empty when none is.
#pragma once

namespace qb {

enum EditControlId : int {
    kIdEdtIconPath = 201,
    kIdLabel3D4 = 202,  // "Выбрать" beside the icon file
    kIdScrollBox1 = 203,
    kIdImage1 = 204,  // the icon strip, 34 pixels per icon
    kIdPaintBox1 = 205,
    kIdEdtHint = 206,
    kIdEdtPath = 207,
    kIdBtnChgPath = 208,  // "Выбрать" beside the path
    kIdEdtWorkDir = 209,
    kIdSpeedButton1 = 210,  // "Выбрать" beside the working folder
    kIdEdtParams = 211,
    kIdPanel1 = 212,
    kIdLblName = 213,
    kIdLblSize = 214,
    kIdLblDate = 215,
    kIdCbxWinSize = 216,
    kIdBtnOk = 217,       // "Сохранить"
    kIdLabel3D18 = 218,   // "Отмена"
};

}  // namespace qb
