object QUNCalcForm: TQUNCalcForm
  Left = 300
  Top = 200
  ActiveControl = OKBtn
  BorderStyle = bsDialog
  Caption = 'QUN Calc'
  ClientHeight = 286
  ClientWidth = 212
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  PixelsPerInch = 96
  TextHeight = 13
  object DisplayPanel: TPanel
    Left = 0
    Top = 0
    Width = 212
    Height = 44
    Align = alTop
    TabOrder = 0
    BevelOuter = bvNone
    object Display: TQUNLYXLabel
      Left = 8
      Top = 8
      Width = 196
      Height = 28
      Color = clWindow
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -16
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentColor = False
      ParentFont = False
      Alignment = taRightJustify
      AutoSize = False
      LabelStyle = lsSunken
      Layout = tlCenter
      ShowAccelChar = False
      Caption = '0'
    end
  end
  object MemoryPanel: TPanel
    Left = 0
    Top = 44
    Width = 212
    Height = 34
    Align = alTop
    TabOrder = 1
    BevelOuter = bvNone
    object MemoryClearBtn: TSpeedButton
      Left = 8
      Top = 2
      Width = 46
      Height = 28
      OnClick = KeyClick
      Caption = 'MC'
    end
    object MemoryRecallBtn: TSpeedButton
      Left = 58
      Top = 2
      Width = 46
      Height = 28
      OnClick = KeyClick
      Caption = 'MR'
    end
    object MemoryStoreBtn: TSpeedButton
      Left = 108
      Top = 2
      Width = 46
      Height = 28
      OnClick = KeyClick
      Caption = 'MS'
    end
    object MemoryAddBtn: TSpeedButton
      Left = 158
      Top = 2
      Width = 46
      Height = 28
      OnClick = KeyClick
      Caption = 'M+'
    end
  end
  object KeysPanel: TPanel
    Left = 0
    Top = 78
    Width = 212
    Height = 168
    Align = alTop
    TabOrder = 2
    BevelOuter = bvNone
    object BackspaceBtn: TSpeedButton
      Left = 8
      Top = 4
      Width = 62
      Height = 28
      OnClick = KeyClick
      Caption = 'Backspace'
    end
    object ClearEntryBtn: TSpeedButton
      Left = 75
      Top = 4
      Width = 62
      Height = 28
      OnClick = KeyClick
      Caption = 'CE'
    end
    object ClearBtn: TSpeedButton
      Left = 142
      Top = 4
      Width = 62
      Height = 28
      OnClick = KeyClick
      Caption = 'C'
    end
    object Digit7Btn: TSpeedButton
      Left = 8
      Top = 36
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '7'
    end
    object Digit8Btn: TSpeedButton
      Left = 48
      Top = 36
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '8'
    end
    object Digit9Btn: TSpeedButton
      Left = 88
      Top = 36
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '9'
    end
    object DivideBtn: TSpeedButton
      Left = 128
      Top = 36
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = #247
    end
    object PercentBtn: TSpeedButton
      Left = 168
      Top = 36
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '%'
    end
    object Digit4Btn: TSpeedButton
      Left = 8
      Top = 68
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '4'
    end
    object Digit5Btn: TSpeedButton
      Left = 48
      Top = 68
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '5'
    end
    object Digit6Btn: TSpeedButton
      Left = 88
      Top = 68
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '6'
    end
    object MultiplyBtn: TSpeedButton
      Left = 128
      Top = 68
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = #215
    end
    object NegateBtn: TSpeedButton
      Left = 168
      Top = 68
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = #177
    end
    object Digit1Btn: TSpeedButton
      Left = 8
      Top = 100
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '1'
    end
    object Digit2Btn: TSpeedButton
      Left = 48
      Top = 100
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '2'
    end
    object Digit3Btn: TSpeedButton
      Left = 88
      Top = 100
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '3'
    end
    object SubtractBtn: TSpeedButton
      Left = 128
      Top = 100
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '-'
    end
    object Digit0Btn: TSpeedButton
      Left = 8
      Top = 132
      Width = 76
      Height = 28
      OnClick = KeyClick
      Caption = '0'
    end
    object PointBtn: TSpeedButton
      Left = 88
      Top = 132
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '.'
    end
    object AddBtn: TSpeedButton
      Left = 128
      Top = 132
      Width = 36
      Height = 28
      OnClick = KeyClick
      Caption = '+'
    end
    object EqualsBtn: TSpeedButton
      Left = 168
      Top = 100
      Width = 36
      Height = 60
      OnClick = KeyClick
      Caption = '='
    end
  end
  object ButtonPanel: TPanel
    Left = 0
    Top = 246
    Width = 212
    Height = 40
    Align = alBottom
    TabOrder = 3
    BevelOuter = bvNone
    object OKBtn: TBitBtn
      Left = 33
      Top = 8
      Width = 70
      Height = 25
      TabOrder = 0
      Kind = bkOK
    end
    object CancelBtn: TBitBtn
      Left = 109
      Top = 8
      Width = 70
      Height = 25
      TabOrder = 1
      Kind = bkCancel
    end
  end
end
