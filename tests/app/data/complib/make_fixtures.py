"""Writes the schematic fixtures devices.cir and animated.cir of tests/app/complib_batch_test.cpp.

Every part is placed in a cell of its own, with no wires: each pin gets a node-name grid text (or a
Ground part), and texts of equal name join their nets. Pin offsets are those of the shipped library
(data/library/ondrix.cmp). Usage: make_fixtures.py <folder>
"""
import sys
CRLF="\r\n"
# pin offsets in grid units, as in data/library/ondrix.cmp
PINS={
 "V":[(0,0),(0,6)], "Resistor":[(0,0),(6,0)], "Ground":[(0,0)],
 "NMOS":[(3,-3),(0,0),(3,3),(5,0)], "MNMOS":[(3,-3),(0,0),(3,3),(5,0)],
 "NJFET":[(3,-3),(0,0),(3,3)], "JNGENERIC":[(3,-3),(0,0),(3,3)],
 "Opamp":[(0,2),(0,-2),(4,4),(8,0),(4,-4)], "OPGENERIC":[(0,2),(0,-2),(4,4),(8,0),(4,-4)],
 "S":[(6,0),(6,4),(0,0),(0,4)],
 "ANIMATED SPST SWITCH":[(0,0),(6,0)], "ANIMATED SPDT SWITCH":[(0,0),(6,-2),(6,2)],
 "ANIMATED METER":[(0,0),(6,0)], "Loop Gain Probe":[(0,0),(6,0)], "ANIMATED ANALOG BAR":[(0,0),(6,0)],
}
def build(parts, title_limits, texts_extra, text_area):
    comps=[]; texts=[]
    slot=0
    for name, attrs, nodes in parts:
        x0=40+ (slot%6)*160; y0=80+(slot//6)*160; slot+=1
        px=x0; py=y0
        sec=["[Comp]","Name="+name,"Px=%d,%d"%(px,py)]
        comps.append(sec)
        for k,v in attrs:
            comps.append(["[Attr]","ON=16,-12,"+k,"V="+v,"Style=8192"])
        for (dx,dy),node in zip(PINS[name],nodes):
            x=px+dx*8; y=py+dy*8
            if node=="0":
                comps.append(["[Comp]","Name=Ground","Px=%d,%d"%(x,y)])
            else:
                texts.append(["[Grid Text]",'Text="%s"'%node,"Px=%d,%d"%(x,y),"GridSnap=True"])
    ncomp=sum(1 for s in comps if s[0]=="[Comp]")
    out=["[Main]","FileType=CIR","Version=11.01","Program=Ondrix","Component Version=11.00",
         "Shape Version=11.00","Screen=1920,1080","ONDXVersion=11.0.3.3","NLCnt=%d"%ncomp,"TXCnt=%d"%len(texts)]
    secs=[out]+comps+texts
    secs+= [["[Section]","Index=0",'Name="Main"',"Type=Main","Enable=True","CurrentPage 0=0","CurrentPage 1=0","CurrentPage 2=0","CurrentPage 3=0"],
            ["[Page]","Index=0","Section=0","Print=True","Enable=True","Name=Main"],
            ["[Page]","Index=1","Section=0","Type=Text","Print=True","Enable=True","Name=Text"],
            ["[Text Area]","Section=0","Page=1"]+["Text="+t for t in text_area]]
    secs+=title_limits
    return CRLF.join(CRLF.join(s)+CRLF for s in secs)

def limits(trange, tstep, npts, exprs):
    s=[["[Transient]","OperPoint=True"],["[Limits]","Analysis=Transient","TRange=%s"%trange,"TStep=%s"%tstep,"NPts=%d"%npts,"Temp=27"]]
    for e in exprs:
        s.append(["[WaveForm]","Analysis=Transient","XExp=T","YExp="+e,"Options=OUTPUT"])
    return s

P=lambda v:[("PART",v)]
devices=[
 ("V",P("VDD")+[("VALUE","10")],["VDD","0"]),
 ("V",P("VP")+[("VALUE","15")],["VP","0"]),
 ("V",P("VN")+[("VALUE","-15")],["VN","0"]),
 ("V",P("VIN")+[("VALUE","PULSE(0 4 0.1m 10u 10u 0.4m 1m)")],["IN","0"]),
 ("MNMOS",P("M1")+[("MODEL","MNMOS"),("VALUE","L=2u W=20u")],["D1","IN","0","0"]),
 ("Resistor",P("RD")+[("RESISTANCE","10K")],["VDD","D1"]),
 ("JNGENERIC",P("J1")+[("MODEL","JNGENERIC")],["VDD","D1","S1"]),
 ("Resistor",P("RS")+[("RESISTANCE","10K")],["S1","0"]),
 ("Opamp",P("X1")+[("MODEL","OPAMP2")],["S1","OUT","VN","OUT","VP"]),
 ("Resistor",P("RL")+[("RESISTANCE","2K")],["OUT","0"]),
 ("S",P("S1")+[("MODEL","SWMOD")],["SW","0","IN","0"]),
 ("Resistor",P("RSW")+[("RESISTANCE","1K")],["VDD","SW"]),
]
text=["* The models of the voltage-controlled switch and the op-amp.",".MODEL OPAMP2 OPA (LEVEL=2 A=200K GBW=1MEG VOFF=1M IBIAS=100N ROUTAC=75 ROUTDC=100 VCC=15 VEE=-15 VPS=13.5 VNS=-13.5)",".MODEL SWMOD VSWITCH (RON=10 ROFF=1MEG VON=2.5 VOFF=1.5)"]
open(sys.argv[1]+"/devices.cir","wb").write(build(devices,limits("1m,0","5u",21,["V(D1)","V(S1)","V(OUT)","V(SW)","I(RD)"]),[],text).encode())
animated=[
 ("V",P("VDD")+[("VALUE","10")],["VDD","0"]),
 ("Resistor",P("RA")+[("RESISTANCE","1K")],["VDD","A"]),
 ("ANIMATED SPST SWITCH",P("SW1")+[("STATE","Closed"),("RON","1"),("ROFF","1e9")],["A","0"]),
 ("Resistor",P("RB")+[("RESISTANCE","1K")],["VDD","B"]),
 ("Resistor",P("RC")+[("RESISTANCE","1K")],["VDD","C"]),
 ("ANIMATED SPDT SWITCH",P("SW2")+[("STATE","Up"),("RON","1"),("ROFF","1e9")],["B","C","0"]),
 ("Resistor",P("RP")+[("RESISTANCE","1K")],["VDD","P1"]),
 ("Loop Gain Probe",P("PR1"),["P1","P2"]),
 ("Resistor",P("RQ")+[("RESISTANCE","3K")],["P2","0"]),
 ("ANIMATED METER",P("M1")+[("AMPS OR VOLTS","Volts")],["P2","0"]),
 ("ANIMATED ANALOG BAR",P("BAR1")+[("LOW","0"),("HIGH","10")],["P1","0"]),
]
open(sys.argv[1]+"/animated.cir","wb").write(build(animated,limits("1m,0","10u",11,["V(A)","V(B)","V(C)","V(P1)","V(P2)"]),[],["* animated parts"]).encode())
