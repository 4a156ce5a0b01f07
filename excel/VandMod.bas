Attribute VB_Name = "VandMod"
' VandMod.dll for workbook macros and worksheet formulas.
'
' Import this module into the workbook (VBA editor: File > Import File...) and
' keep the DLL beside the workbook: VandMod.dll (32-bit) next to it for 32-bit
' Excel, win64\VandMod.dll below it for 64-bit Excel. The first call loads the
' DLL from there by its full path, so it need not be on the search path.
'
' Worksheet functions:
'   =VandNextLevel(levels, outcomes, upper, lower [, polarity])
'   =VandNextLevelByMethod(levels, outcomes, upper, lower, method [, stepSize, start,
'                          sigmaGuess, probability, resolution, polarity])
'       the next level by another test method: "langlie" (as VandNextLevel),
'       "bruceton", "neyer" or "3pod"
'   =VandEvaluate(levels, outcomes, upper, lower [, confidence, probability, polarity])
'       an array formula over one row of nine cells: Mue, Sigma, corrected
'       Sigma, Mue upper and lower bound, Sigma lower and upper bound, upper
'       and lower quantile bound
'   =VandStatus(levels, outcomes, upper, lower [, polarity])
'       whether the evaluation is an estimate at all, as a word: ok, empty,
'       no-overlap, sigma-not-positive, stopped, not-finite
'   =VandLikelihoodBounds(levels, outcomes, upper, lower [, confidence, probability, polarity])
'       an array formula over one row of six cells: the likelihood-ratio
'       bounds in VandEvaluate's order, Mue upper and lower bound, Sigma lower
'       and upper bound, upper and lower quantile bound; a bound that does not
'       exist is the text "inf" or "-inf"
'   =VandCalibratedBounds(levels, outcomes, upper, lower [, confidence, probability, replays, seed, polarity])
'       the same six bounds with cut-offs calibrated by replays of the test
'       (default 500 replays per end, seed 1; the same seed gives the same bounds);
'       #VALUE! for replays outside 1..100000. Check VandStatus first: without
'       an estimate these are the likelihood-ratio bounds
'   =VandInfo([language])   shows the information dialog
'   =VandDiagnose([language])
'       whether the DLL can be loaded, and if not why, as a sentence in German
'       for German Excel or for "Deutsch", in English otherwise
'
' levels and outcomes are ranges of the same size, one cell per shot, in shot
' order; the series ends at the first empty level cell. An outcome is 0 or 1;
' polarity 1 (the default) makes outcome 1 the response, 0 makes outcome 0 the
' response. Note the upper limit comes before the lower one, as in the DLL.
' A result without a value gives #NUM!, a cell that is no number #VALUE!, and
' #N/A means the DLL could not be loaded from beside the workbook;
' =VandDiagnose() says why.
'
' German Excel separates arguments by ";" and writes MTRANS for TRANSPOSE:
'   =VandEvaluate(A2:A501;B2:B501;10;0;90;90)
Option Explicit

' Every argument of the DLL is a reference: numbers ByRef, arrays by their
' first element ByRef, texts ByVal As String (VBA hands over a pointer to an
' ANSI copy). Counts and flags are 32-bit (Long), outcomes one byte each.
#If VBA7 Then
Private Declare PtrSafe Function BerechneBelastung Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare PtrSafe Function BerechneErgebnis Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, _
    ByRef confidenceLevel As Double, ByRef probabilityLevel As Double, _
    ByRef mue As Double, ByRef sigma As Double, ByRef sigmaCorrected As Double, _
    ByRef mueUpper As Double, ByRef mueLower As Double, _
    ByRef sigmaLower As Double, ByRef sigmaUpper As Double, _
    ByRef quantileUpper As Double, ByRef quantileLower As Double, _
    ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare PtrSafe Function BerechneLikelihoodGrenzen Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, _
    ByRef confidenceLevel As Double, ByRef probabilityLevel As Double, _
    ByRef status As Long, _
    ByRef mueUpper As Double, ByRef mueLower As Double, _
    ByRef sigmaLower As Double, ByRef sigmaUpper As Double, _
    ByRef quantileUpper As Double, ByRef quantileLower As Double, _
    ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare PtrSafe Function BerechneKalibrierteGrenzen Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, _
    ByRef confidenceLevel As Double, ByRef probabilityLevel As Double, _
    ByRef replays As Long, ByRef seed As Long, ByRef status As Long, _
    ByRef mueUpper As Double, ByRef mueLower As Double, _
    ByRef sigmaLower As Double, ByRef sigmaUpper As Double, _
    ByRef quantileUpper As Double, ByRef quantileLower As Double, _
    ByRef mueUpperError As Double, ByRef mueLowerError As Double, _
    ByRef sigmaLowerError As Double, ByRef sigmaUpperError As Double, _
    ByRef quantileUpperError As Double, ByRef quantileLowerError As Double, _
    ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare PtrSafe Function BerechneBelastungNachMethode Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, ByRef method As Long, _
    ByRef stepSize As Double, ByRef start As Double, ByRef sigmaGuess As Double, _
    ByRef probabilityLevel As Double, ByRef phaseTwoShots As Long, ByRef phaseThreeShots As Long, _
    ByRef resolution As Double, ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare PtrSafe Function ShowInfo Lib "VandMod.dll" ( _
    ByVal languageName As String, ByVal folderPath As String) As Long

Private Declare PtrSafe Function LoadLibrary Lib "kernel32" Alias "LoadLibraryA" ( _
    ByVal lpLibFileName As String) As LongPtr

Private Declare PtrSafe Function GetFileAttributes Lib "kernel32" Alias "GetFileAttributesA" ( _
    ByVal lpFileName As String) As Long
#Else
Private Declare Function BerechneBelastung Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare Function BerechneErgebnis Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, _
    ByRef confidenceLevel As Double, ByRef probabilityLevel As Double, _
    ByRef mue As Double, ByRef sigma As Double, ByRef sigmaCorrected As Double, _
    ByRef mueUpper As Double, ByRef mueLower As Double, _
    ByRef sigmaLower As Double, ByRef sigmaUpper As Double, _
    ByRef quantileUpper As Double, ByRef quantileLower As Double, _
    ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare Function BerechneLikelihoodGrenzen Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, _
    ByRef confidenceLevel As Double, ByRef probabilityLevel As Double, _
    ByRef status As Long, _
    ByRef mueUpper As Double, ByRef mueLower As Double, _
    ByRef sigmaLower As Double, ByRef sigmaUpper As Double, _
    ByRef quantileUpper As Double, ByRef quantileLower As Double, _
    ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare Function BerechneKalibrierteGrenzen Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, _
    ByRef confidenceLevel As Double, ByRef probabilityLevel As Double, _
    ByRef replays As Long, ByRef seed As Long, ByRef status As Long, _
    ByRef mueUpper As Double, ByRef mueLower As Double, _
    ByRef sigmaLower As Double, ByRef sigmaUpper As Double, _
    ByRef quantileUpper As Double, ByRef quantileLower As Double, _
    ByRef mueUpperError As Double, ByRef mueLowerError As Double, _
    ByRef sigmaLowerError As Double, ByRef sigmaUpperError As Double, _
    ByRef quantileUpperError As Double, ByRef quantileLowerError As Double, _
    ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare Function BerechneBelastungNachMethode Lib "VandMod.dll" ( _
    ByRef levels As Double, ByRef outcomes As Byte, ByRef count As Long, _
    ByRef upperLimit As Double, ByRef lowerLimit As Double, ByRef method As Long, _
    ByRef stepSize As Double, ByRef start As Double, ByRef sigmaGuess As Double, _
    ByRef probabilityLevel As Double, ByRef phaseTwoShots As Long, ByRef phaseThreeShots As Long, _
    ByRef resolution As Double, ByRef polarity As Long, _
    ByVal languageName As String, ByVal folderPath As String) As Double

Private Declare Function ShowInfo Lib "VandMod.dll" ( _
    ByVal languageName As String, ByVal folderPath As String) As Long

Private Declare Function LoadLibrary Lib "kernel32" Alias "LoadLibraryA" ( _
    ByVal lpLibFileName As String) As Long

Private Declare Function GetFileAttributes Lib "kernel32" Alias "GetFileAttributesA" ( _
    ByVal lpFileName As String) As Long
#End If

' The most shots the DLL holds; the next level takes one place of them.
Private Const MaxShots As Long = 500

' The calculation exports accept a language name and ignore it.
Private Const CalculationLanguage As String = "English"

' For reading the bits of a Double: VBA cannot compare a NaN.
Private Type DoubleValue
    Value As Double
End Type
Private Type DoubleWords
    Low As Long
    High As Long
End Type

' Why the last attempt to load the DLL failed, for VandDiagnose.
Private Const LoadOk As Long = 0
Private Const LoadNotSaved As Long = 1      ' no folder to look in
Private Const LoadOnline As Long = 2        ' the folder is a web address
Private Const LoadMissing As Long = 3
Private Const LoadWrongBitness As Long = 4
Private Const LoadOtherError As Long = 5
' GetLastError after LoadLibrary: the file is a DLL of the other bitness.
Private Const ERROR_BAD_EXE_FORMAT As Long = 193
Private Const INVALID_FILE_ATTRIBUTES As Long = -1

Private dllLoaded As Boolean
Private loadFailure As Long
Private loadError As Long

' The DLL beside the workbook: a process loads only a DLL of its own bitness,
' so 64-bit Excel takes the one in the folder win64.
Private Function DllPath() As String
#If Win64 Then
    DllPath = ThisWorkbook.Path & "\win64\VandMod.dll"
#Else
    DllPath = ThisWorkbook.Path & "\VandMod.dll"
#End If
End Function

' Loads the DLL beside the workbook once, before the first call through a
' Declare: VBA then finds the module already loaded under its name. A failed
' attempt is tried again on the next call, so that copying the DLL or saving
' the workbook needs no restart.
Private Function DllReady() As Boolean
    If dllLoaded Then
        DllReady = True
        Exit Function
    End If
    ' An unsaved workbook has no folder, and "\VandMod.dll" would be looked
    ' for at the root of the current drive.
    If Len(ThisWorkbook.Path) = 0 Then
        loadFailure = LoadNotSaved
    ElseIf LCase$(Left$(ThisWorkbook.Path, 7)) = "http://" Or LCase$(Left$(ThisWorkbook.Path, 8)) = "https://" Then
        ' A workbook opened from OneDrive or SharePoint has a web address as
        ' its path, from which Windows loads nothing.
        loadFailure = LoadOnline
    ElseIf LoadLibrary(DllPath()) <> 0 Then
        dllLoaded = True
        loadFailure = LoadOk
    Else
        ' Err.LastDllError, not a declared GetLastError: VBA itself calls
        ' Windows between two Declare calls and may overwrite the last error.
        loadError = Err.LastDllError
        If loadError = ERROR_BAD_EXE_FORMAT Then
            loadFailure = LoadWrongBitness
        ElseIf GetFileAttributes(DllPath()) = INVALID_FILE_ATTRIBUTES Then
            loadFailure = LoadMissing
        Else
            loadFailure = LoadOtherError
        End If
    End If
    DllReady = dllLoaded
End Function

' False for NaN and the infinities, which no cell can hold.
Private Function IsFiniteDouble(ByVal x As Double) As Boolean
    Dim d As DoubleValue, w As DoubleWords
    d.Value = x
    LSet w = d
    IsFiniteDouble = ((w.High And &H7FF00000) <> &H7FF00000)
End Function

' True for NaN only.
Private Function IsNaNDouble(ByVal x As Double) As Boolean
    Dim d As DoubleValue, w As DoubleWords
    d.Value = x
    LSet w = d
    IsNaNDouble = Not IsFiniteDouble(x) And ((w.High And &HFFFFF) <> 0 Or w.Low <> 0)
End Function

' A likelihood-ratio end: the number, "inf" or "-inf" for an end that does not
' exist, #NUM! for none.
Private Function CellEnd(ByVal x As Double) As Variant
    If IsFiniteDouble(x) Then
        CellEnd = x
    ElseIf IsNaNDouble(x) Then
        CellEnd = CVErr(xlErrNum)
    ElseIf x > 0 Then
        CellEnd = "inf"
    Else
        CellEnd = "-inf"
    End If
End Function

Private Function CellValue(ByVal x As Double) As Variant
    If IsFiniteDouble(x) Then
        CellValue = x
    Else
        CellValue = CVErr(xlErrNum)
    End If
End Function

' Copies the series from the two ranges: one shot per cell, in order, up to the
' first level cell that is empty or holds empty text. Returns the count, or -1
' when a cell holds no number, an outcome is not 0 or 1, the ranges differ in
' size or hold more than limit shots. The arrays always have an element 0, so
' that they can be passed even for no shot.
Private Function ReadSeries(levelCells As Range, outcomeCells As Range, ByVal limit As Long, _
                            levels() As Double, outcomes() As Byte) As Long
    Dim n As Long, i As Long, level As Variant, outcome As Variant
    ReadSeries = -1
    If levelCells.Cells.Count <> outcomeCells.Cells.Count Then Exit Function
    n = 0
    Do While n < levelCells.Cells.Count
        level = levelCells.Cells(n + 1).Value2
        If IsEmpty(level) Then Exit Do
        If VarType(level) = vbString Then
            If Len(level) = 0 Then Exit Do
        End If
        n = n + 1
    Loop
    If n > limit Then Exit Function
    ReDim levels(0 To IIf(n > 0, n - 1, 0))
    ReDim outcomes(0 To IIf(n > 0, n - 1, 0))
    For i = 1 To n
        ' Value2: a number formatted as a date or as currency is still a Double.
        level = levelCells.Cells(i).Value2
        outcome = outcomeCells.Cells(i).Value2
        If VarType(level) <> vbDouble Then Exit Function
        If VarType(outcome) <> vbDouble Then Exit Function
        If outcome <> 0 And outcome <> 1 Then Exit Function
        levels(i - 1) = level
        outcomes(i - 1) = CByte(outcome)
    Next i
    ReadSeries = n
End Function

' The level of the next shot of the series.
Public Function VandNextLevel(levels As Range, outcomes As Range, ByVal upper As Double, ByVal lower As Double, _
                              Optional ByVal polarity As Long = 1) As Variant
    Dim lv() As Double, oc() As Byte, n As Long
    n = ReadSeries(levels, outcomes, MaxShots - 1, lv, oc)
    If n < 0 Then
        VandNextLevel = CVErr(xlErrValue)
    ElseIf Not DllReady() Then
        VandNextLevel = CVErr(xlErrNA)
    Else
        VandNextLevel = CellValue(BerechneBelastung(lv(0), oc(0), n, upper, lower, polarity, _
                                                    CalculationLanguage, ThisWorkbook.Path))
    End If
End Function

' The next level by a test method: "langlie" (the library's own rule, as
' VandNextLevel), "bruceton" (up-and-down by stepSize from start, by default
' midway between the limits), "neyer" (Neyer's D-optimal method) or "3pod"
' (Wu and Tian's three phases, homing in on the level of probability percent);
' neyer and 3pod need sigmaGuess, a guess of Sigma, and take the limits as the
' range of Mue. resolution > 0 rounds the level to a multiple of it. #VALUE!
' for another method name, #NUM! where the method has no level (stepSize or
' sigmaGuess missing, say).
Public Function VandNextLevelByMethod(levels As Range, outcomes As Range, ByVal upper As Double, _
                                      ByVal lower As Double, ByVal method As String, _
                                      Optional ByVal stepSize As Double = 0, Optional ByVal start As Variant, _
                                      Optional ByVal sigmaGuess As Double = 0, _
                                      Optional ByVal probability As Double = 90, _
                                      Optional ByVal resolution As Double = 0, _
                                      Optional ByVal polarity As Long = 1, _
                                      Optional ByVal phaseTwoShots As Long = 10, _
                                      Optional ByVal phaseThreeShots As Long = 10) As Variant
    Dim code As Long
    Select Case LCase$(Trim$(method))
        Case "langlie": code = 0
        Case "bruceton": code = 1
        Case "neyer": code = 2
        Case "3pod": code = 3
        Case Else
            VandNextLevelByMethod = CVErr(xlErrValue)
            Exit Function
    End Select
    Dim first As Double
    If IsMissing(start) Or IsEmpty(start) Then
        first = lower / 2 + upper / 2
    ElseIf IsNumeric(start) Then
        first = CDbl(start)
    Else
        VandNextLevelByMethod = CVErr(xlErrValue)
        Exit Function
    End If
    Dim lv() As Double, oc() As Byte, n As Long
    n = ReadSeries(levels, outcomes, MaxShots - 1, lv, oc)
    If n < 0 Then
        VandNextLevelByMethod = CVErr(xlErrValue)
    ElseIf Not DllReady() Then
        VandNextLevelByMethod = CVErr(xlErrNA)
    Else
        VandNextLevelByMethod = CellValue(BerechneBelastungNachMethode(lv(0), oc(0), n, upper, lower, code, _
            stepSize, first, sigmaGuess, probability, phaseTwoShots, phaseThreeShots, resolution, polarity, _
            CalculationLanguage, ThisWorkbook.Path))
    End If
End Function

' The evaluation of the series as one row of nine values; confidence and
' probability in percent (90 means 90 %).
Public Function VandEvaluate(levels As Range, outcomes As Range, ByVal upper As Double, ByVal lower As Double, _
                             Optional ByVal confidence As Double = 90, Optional ByVal probability As Double = 90, _
                             Optional ByVal polarity As Long = 1) As Variant
    Dim lv() As Double, oc() As Byte, n As Long
    n = ReadSeries(levels, outcomes, MaxShots, lv, oc)
    If n < 0 Then
        VandEvaluate = CVErr(xlErrValue)
        Exit Function
    End If
    If Not DllReady() Then
        VandEvaluate = CVErr(xlErrNA)
        Exit Function
    End If
    Dim r(1 To 9) As Double, row(1 To 1, 1 To 9) As Variant, i As Long
    BerechneErgebnis lv(0), oc(0), n, upper, lower, confidence, probability, _
                     r(1), r(2), r(3), r(4), r(5), r(6), r(7), r(8), r(9), _
                     polarity, CalculationLanguage, ThisWorkbook.Path
    For i = 1 To 9
        row(1, i) = CellValue(r(i))
    Next i
    VandEvaluate = row
End Function

' Status and likelihood-ratio bounds of the series through the DLL; False when
' the series cannot be read (#VALUE!) or the DLL not loaded (#N/A), with the
' error in failure.
Private Function LikelihoodRatio(levels As Range, outcomes As Range, ByVal upper As Double, ByVal lower As Double, _
                                 ByVal confidence As Double, ByVal probability As Double, ByVal polarity As Long, _
                                 status As Long, ends() As Double, failure As Variant) As Boolean
    Dim lv() As Double, oc() As Byte, n As Long
    n = ReadSeries(levels, outcomes, MaxShots, lv, oc)
    If n < 0 Then
        failure = CVErr(xlErrValue)
    ElseIf Not DllReady() Then
        failure = CVErr(xlErrNA)
    Else
        ReDim ends(1 To 6)
        BerechneLikelihoodGrenzen lv(0), oc(0), n, upper, lower, confidence, probability, status, _
                                  ends(1), ends(2), ends(3), ends(4), ends(5), ends(6), _
                                  polarity, CalculationLanguage, ThisWorkbook.Path
        LikelihoodRatio = True
    End If
End Function

' Whether the evaluation of the series is an estimate, as a word.
Public Function VandStatus(levels As Range, outcomes As Range, ByVal upper As Double, ByVal lower As Double, _
                           Optional ByVal polarity As Long = 1) As Variant
    Dim status As Long, ends() As Double, failure As Variant
    If Not LikelihoodRatio(levels, outcomes, upper, lower, 90, 90, polarity, status, ends, failure) Then
        VandStatus = failure
        Exit Function
    End If
    Select Case status
        Case 0: VandStatus = "ok"
        Case 1: VandStatus = "empty"
        Case 2: VandStatus = "no-overlap"
        Case 3: VandStatus = "sigma-not-positive"
        Case 4: VandStatus = "stopped"
        Case 5: VandStatus = "not-finite"
        Case Else: VandStatus = CVErr(xlErrValue)
    End Select
End Function

' Six ends as one row of cells.
Private Function EndRow(ends() As Double) As Variant
    Dim row(1 To 1, 1 To 6) As Variant, i As Long
    For i = 1 To 6
        row(1, i) = CellEnd(ends(i))
    Next i
    EndRow = row
End Function

' The likelihood-ratio bounds as one row of six values; confidence and
' probability in percent (90 means 90 %).
Public Function VandLikelihoodBounds(levels As Range, outcomes As Range, ByVal upper As Double, _
                                     ByVal lower As Double, Optional ByVal confidence As Double = 90, _
                                     Optional ByVal probability As Double = 90, _
                                     Optional ByVal polarity As Long = 1) As Variant
    Dim status As Long, ends() As Double, failure As Variant
    If Not LikelihoodRatio(levels, outcomes, upper, lower, confidence, probability, polarity, status, ends, _
                           failure) Then
        VandLikelihoodBounds = failure
        Exit Function
    End If
    VandLikelihoodBounds = EndRow(ends)
End Function

' The calibrated bounds as one row of six values, in VandLikelihoodBounds's
' order. A fixed default seed, so that a recalculation does not move them.
Public Function VandCalibratedBounds(levels As Range, outcomes As Range, ByVal upper As Double, _
                                     ByVal lower As Double, Optional ByVal confidence As Double = 90, _
                                     Optional ByVal probability As Double = 90, _
                                     Optional ByVal replays As Long = 500, Optional ByVal seed As Long = 1, _
                                     Optional ByVal polarity As Long = 1) As Variant
    Dim lv() As Double, oc() As Byte, n As Long
    n = ReadSeries(levels, outcomes, MaxShots, lv, oc)
    If n < 0 Then
        VandCalibratedBounds = CVErr(xlErrValue)
        Exit Function
    End If
    If Not DllReady() Then
        VandCalibratedBounds = CVErr(xlErrNA)
        Exit Function
    End If
    Dim status As Long, ends(1 To 6) As Double, errors(1 To 6) As Double
    BerechneKalibrierteGrenzen lv(0), oc(0), n, upper, lower, confidence, probability, replays, seed, status, _
                               ends(1), ends(2), ends(3), ends(4), ends(5), ends(6), _
                               errors(1), errors(2), errors(3), errors(4), errors(5), errors(6), _
                               polarity, CalculationLanguage, ThisWorkbook.Path
    ' The series was read, so only the number of replays can be out of range.
    If status = -1 Then
        VandCalibratedBounds = CVErr(xlErrValue)
    Else
        VandCalibratedBounds = EndRow(ends)
    End If
End Function

' Whether the DLL can be loaded, and if not why, as one sentence: in German
' for "Deutsch", or with no language given in German Excel (country code 49),
' in English otherwise. Volatile, so that F9 asks again after a fix.
Public Function VandDiagnose(Optional ByVal language As String = "") As String
    Application.Volatile
    Dim german As Boolean, bits As String, otherBits As String
    If Len(language) = 0 Then
        german = (Application.International(xlCountryCode) = 49)
    Else
        german = (language = "Deutsch")
    End If
#If Win64 Then
    bits = "64": otherBits = "32"
#Else
    bits = "32": otherBits = "64"
#End If
    DllReady
    If german Then
        Dim quelle As String
        quelle = IIf(bits = "64", "aus dem Ordner win64 des Pakets", "aus dem Paket")
        Select Case loadFailure
            Case LoadOk
                VandDiagnose = "VandMod.dll ist geladen: " & DllPath() & " (" & bits & "-Bit-Excel)."
            Case LoadNotSaved
                VandDiagnose = "Die Arbeitsmappe ist noch nicht gespeichert. Speichern Sie sie neben VandMod.dll."
            Case LoadOnline
                VandDiagnose = "Die Arbeitsmappe liegt auf OneDrive oder SharePoint (" & ThisWorkbook.Path & _
                               "), und von einer Webadresse kann Windows keine DLL laden. Speichern Sie eine " & _
                               "Kopie in einem lokalen Ordner neben VandMod.dll."
            Case LoadMissing
                VandDiagnose = DllPath() & " fehlt. " & bits & "-Bit-Excel braucht dort VandMod.dll " & quelle & "."
            Case LoadWrongBitness
                VandDiagnose = DllPath() & " ist die " & otherBits & "-Bit-DLL. " & bits & _
                               "-Bit-Excel braucht dort VandMod.dll " & quelle & "."
            Case Else
                VandDiagnose = DllPath() & " kann nicht geladen werden (Windows-Fehler " & loadError & ")."
        End Select
    Else
        Dim source As String
        source = IIf(bits = "64", "from the folder win64 of the package", "from the package")
        Select Case loadFailure
            Case LoadOk
                VandDiagnose = "VandMod.dll is loaded: " & DllPath() & " (" & bits & "-bit Excel)."
            Case LoadNotSaved
                VandDiagnose = "The workbook has not been saved yet. Save it beside VandMod.dll."
            Case LoadOnline
                VandDiagnose = "The workbook is on OneDrive or SharePoint (" & ThisWorkbook.Path & _
                               "), and Windows loads no DLL from a web address. Save a copy in a local folder " & _
                               "beside VandMod.dll."
            Case LoadMissing
                VandDiagnose = DllPath() & " is missing. " & bits & "-bit Excel needs VandMod.dll " & source & _
                               " there."
            Case LoadWrongBitness
                VandDiagnose = DllPath() & " is the " & otherBits & "-bit DLL. " & bits & _
                               "-bit Excel needs VandMod.dll " & source & " there."
            Case Else
                VandDiagnose = DllPath() & " cannot be loaded (Windows error " & loadError & ")."
        End Select
    End If
End Function

' Shows the information dialog, captioned in German for "Deutsch" and in
' English otherwise; returns 0 once it is closed.
Public Function VandInfo(Optional ByVal language As String = "Deutsch") As Variant
    If Not DllReady() Then
        VandInfo = CVErr(xlErrNA)
    Else
        VandInfo = ShowInfo(language, ThisWorkbook.Path)
    End If
End Function
